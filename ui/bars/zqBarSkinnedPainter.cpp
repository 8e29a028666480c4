/*
 * Paints bars, menus, edits and screen tips by asking a skin source for numbered parts in numbered
 * states. The drawing methods turn the draw parameters of an item into a state, through
 * CalcButtonPartState, EditPartState, SpinButtonState or SkinnedPartState, and pass it on to
 * DrawSkinPart or SkinPartColor. The source is the object given to the constructor, seen as
 * IzqSkin; without it those helpers draw nothing or return clDefault, and many colour getters then
 * fall back to TzqBarOffice11Painter. IsNamedSkin makes a second choice for edits and spin
 * buttons, between the skin's own button parts and plain frames with separate arrows.
 */
#include "ui/bars/zqBarSkinnedPainter.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "core/NumConv.h"
#include "core/ScopeGuard.h"
#include "core/StringList.h"
#include "framework/Graphics.h"
#include "platform/WinGdi.h"
#include "platform/WinText.h"
#include "platform/WinUser.h"
#include "ui/bars/zqBarCommonControls.h"
#include "ui/bars/zqBarControl.h"
#include "ui/bars/zqBarDraw.h"
#include "ui/bars/zqBarItemControls.h"
#include "ui/bars/zqBarServices.h"
#include "ui/bars/zqBarSubMenu.h"
#include "ui/bars/zqBarToolbarControl.h"
#include "ui/bars/zqBarWinControls.h"
#include "ui/foundation/cxGraphics.h"
#include "ui/skins/cxLookAndFeels.h"

QV_CLASS_IMPL(TzqBarSkinnedPainter, TzqBarOffice11Painter)

namespace zqBarSkinnedPainterImpl {

bool SkinIsEmpty(const TRect& R) { return R.Width() <= 0 || R.Height() <= 0; }
// A negative D shrinks: 10,10,30,20 with D = -1 becomes 11,11,29,19.
TRect Inflated(const TRect& R, Integer D) { return TRect{R.Left - D, R.Top - D, R.Right + D, R.Bottom + D}; }
// Rectangles that do not meet give the zero rectangle instead of an inverted one: 0,0,10,10 and
// 20,0,30,10 would otherwise yield a width of -10.
TRect Intersection(const TRect& A, const TRect& B) {
  TRect r{std::max(A.Left, B.Left), std::max(A.Top, B.Top), std::min(A.Right, B.Right), std::min(A.Bottom, B.Bottom)};
  return zqBarSkinnedPainterImpl::SkinIsEmpty(r) ? TRect{} : r;
}
// The right and bottom edges lie outside, as in Win32, so two adjoining rectangles do not both
// contain a point on their common edge.
bool ContainsPoint(const TRect& R, const TPoint& P) {
  return P.X >= R.Left && P.X < R.Right && P.Y >= R.Top && P.Y < R.Bottom;
}
// A colour the source does not know (clDefault) draws nothing.
void FillColor(HDC DC, const TRect& R, TColor AColor) {
  if (AColor == clDefault || zqBarSkinnedPainterImpl::SkinIsEmpty(R)) return;
  RECT r = R;
  // The brush lives for this one fill and is deleted below, so no GDI object outlasts the call.
  HBRUSH b = CreateSolidBrush(ColorToRGB(AColor));
  FillRect(DC, &r, b);
  DeleteObject(b);
}
// Draws four one-pixel strips just inside R. Right and Bottom are exclusive, hence the - 1 for the
// last column and row.
void FrameColor(HDC DC, const TRect& R, TColor AColor) {
  if (AColor == clDefault || zqBarSkinnedPainterImpl::SkinIsEmpty(R)) return;
  zqBarSkinnedPainterImpl::FillColor(DC, TRect{R.Left, R.Top, R.Right, R.Top + 1}, AColor);
  zqBarSkinnedPainterImpl::FillColor(DC, TRect{R.Left, R.Bottom - 1, R.Right, R.Bottom}, AColor);
  zqBarSkinnedPainterImpl::FillColor(DC, TRect{R.Left, R.Top, R.Left + 1, R.Bottom}, AColor);
  zqBarSkinnedPainterImpl::FillColor(DC, TRect{R.Right - 1, R.Top, R.Right, R.Bottom}, AColor);
}
TCustomzqBarControl* BarOfControl(TzqBarItemControl* AControl) { return AControl ? AControl->Parent() : nullptr; }
HDC DCOf(TzqBarItemControlDrawParams* ADrawParams) {
  return ADrawParams->Canvas ? ADrawParams->Canvas->Handle() : nullptr;
}
// A missing control or an index outside its parts gives the zero rectangle, so callers may ask for
// parts that have not been laid out yet.
TRect PartOf(TzqBarItemControlDrawParams* ADrawParams, Integer AIndex) {
  TzqBarItemControl* control = ADrawParams->BarItemControl();
  if (!control || AIndex < 0 || size_t(AIndex) >= control->Parts().size()) return TRect{};
  return control->Parts()[size_t(AIndex)];
}
bool UsesLargeItems(TCustomzqBarControl* AMenu) {
  TzqBarItemLinks* links = AMenu ? AMenu->ItemLinks() : nullptr;
  return links && links->ItemOptions() && links->ItemOptions()->Size() == misLarge;
}
// The text of the arrow placeholder: a space and as many dots as reach the arrow's width.
String ArrowPlaceholder(TzqBarItemControlDrawParams* ADrawParams, Integer AArrowWidth) {
  if (!ADrawParams->IsDropDown || !ADrawParams->Canvas) return String();
  // The limit of 64 characters ends the loop even if the font measures a dot as zero pixels wide.
  // Controls without a drop-down have already left with an empty string, so their captions are
  // measured unchanged.
  String s = u" ";
  while (ADrawParams->Canvas->TextWidth(s) < AArrowWidth && s.size() < 64) s += u'.';
  return s;
}
// The rows of a large caption: wrapped to R's width, at least two.
std::vector<String> LargeCaptionLines(TzqBarItemControlDrawParams* ADrawParams, const String& AText, const TRect& R) {
  // The padding to two rows gives the drop-down arrow a row to stand in: a caption that fits on
  // one row comes back as that row and an empty one, and DrawButtonLikeControlText centres the
  // arrow in the empty row.
  std::vector<String> lines;
  if (!AText.empty() && ADrawParams->Canvas) {
    TStringList list;
    cxGraphics::WrapTextToLines(AText, ADrawParams->Canvas, R, &list);
    for (Integer i = 0; i < list.Count(); ++i) lines.push_back(list.Strings(i));
  }
  while (lines.size() < 2) lines.emplace_back();
  return lines;
}

}  // namespace zqBarSkinnedPainterImpl

// The hot part of a selectable control gets 2, whether or not it is enabled. The other parts get
// 3, or 8 when disabled, while the control is drawn selected or some part is hot; an idle control
// gets 0, or 1 when disabled. On an enabled split button with part 0 hot, part 0 is thus 2 and
// part 1 is 3.
Integer zqBar::SkinnedPartState(TzqBarItemControlDrawParams* ADrawParams, Integer APartIndex) {
  if (APartIndex == ADrawParams->HotPartIndex && ADrawParams->CanSelect) return 2;
  if ((ADrawParams->CanSelect && ADrawParams->DrawSelected) || ADrawParams->HotPartIndex != -1)
    return ADrawParams->Enabled ? 3 : 8;
  return ADrawParams->Enabled ? 0 : 1;
}

// AData need not be a skin: GetSkin casts it anew on each call and gives null for an object
// without IzqSkin, which the helpers below accept. The base class gets nullptr and does not learn
// of the source.
TzqBarSkinnedPainter::TzqBarSkinnedPainter(TObject* AData) : TzqBarOffice11Painter(nullptr), FSkinnedObject(AData) {}

// ---- the source ----

IzqSkin* TzqBarSkinnedPainter::GetSkin() const { return dynamic_cast<IzqSkin*>(FSkinnedObject); }

// False both without a source and for a source whose name is empty, so a source without a name
// still supplies parts but takes the unnamed path in the edit and spin methods.
bool TzqBarSkinnedPainter::IsNamedSkin() const {
  IzqSkin* skin = GetSkin();
  return skin && !skin->GetSkinName().empty();
}

// A null DC or a missing source draws nothing. Callers may therefore pass the result of DCOf
// without testing it.
void TzqBarSkinnedPainter::DrawSkinPart(HDC DC, const TRect& R, Integer APart, Integer AState) const {
  if (IzqSkin* skin = GetSkin(); skin && DC) skin->DrawPart(DC, R, APart, AState);
}

// clDefault stands for "no colour from the source". FillColor and FrameColor skip it, and getters
// that have a base colour to offer test for it.
TColor TzqBarSkinnedPainter::SkinPartColor(Integer APart, Integer AState) const {
  IzqSkin* skin = GetSkin();
  return skin ? skin->GetPartColor(APart, AState) : clDefault;
}

TRect TzqBarSkinnedPainter::SkinPartContentOffsets(Integer APart) const {
  IzqSkin* skin = GetSkin();
  return skin ? skin->GetPartContentOffsets(APart) : TRect{};
}

Integer TzqBarSkinnedPainter::SkinPartOffset(Integer APart) const {
  IzqSkin* skin = GetSkin();
  return skin ? skin->GetPartOffset(APart) : 0;
}

// ---- fading ----

void TzqBarSkinnedPainter::DrawBarMarkForFading(TCustomzqBarControl*, HDC DC, const TRect& R, TzqBarMarkState AState) {
  // Without a mark nothing is painted, so the picture for this fade step keeps what the DC already
  // held.
  if (AState == msNone) return;
  DrawSkinPart(DC, R, 3, AState == msPressed ? 4 : 3);
}

// Bridges from the general parameter type to the button overload; parameters of another kind paint
// nothing.
void TzqBarSkinnedPainter::DrawButtonLikeControlBackground(TzqBarItemControlDrawParams* ADrawParams) {
  if (auto* params = dynamic_cast<TzqBarButtonLikeControlDrawParams*>(ADrawParams))
    DrawButtonLikeControlBackground(params);
}

// ---- states ----

Integer TzqBarSkinnedPainter::GetBarSkinPartID(TCustomzqBarControl* ABarControl) {
  // A missing bar counts as an ordinary toolbar, which GetToolbarContentOffsets relies on when the
  // bar has no control yet.
  return ABarControl && ABarControl->IsPopupBar() ? 1003 : 1;
}

// Picks the state for the main part (0) or the arrow part (1) of a button. The tests run from
// strongest to weakest, and the first match wins: customizing, pressed, down, dropped down, then
// the hot and selected rules of SkinnedPartState. Moving a test changes the result for buttons in
// two conditions at once.
Integer TzqBarSkinnedPainter::CalcButtonPartState(TzqBarButtonLikeControlDrawParams* P, Integer APartIndex) {
  // While customizing, pointer and keyboard selection have no influence, so a button does not
  // light up while it is being dragged or selected.
  if (P->IsCustomizing) return P->Downed ? 6 : P->DroppedDown ? 5 : 0;
  if (APartIndex == 0) {
    if (P->IsPressed) return 4;
    if (P->Downed) {
      if (P->DroppedDown) return 3;
      // A button that is down shows 7 while its main part is hot, or while it is selected by key
      // and has no drop-down; otherwise it shows 6.
      return P->HotPartIndex == 0 || (P->SelectedByKey && !P->IsDropDown) ? 7 : 6;
    }
    // With the list open, the main half of a split button gets 3 and its arrow half gets 5 further
    // down, so the arrow stands out. A button that is not split gets 5 for its whole face.
    if (P->DroppedDown) return P->IsDropDown && P->SplitDropDown ? 3 : 5;
    return zqBar::SkinnedPartState(P, 0);
  }
  if (APartIndex == 1) {
    if (P->DroppedDown) return 5;
    // The arrow half shares the down state only while nothing is hot and the keyboard has not
    // selected the button; after that it follows the common hot rules.
    if (P->Downed && P->HotPartIndex == -1 && !P->SelectedByKey) return 6;
    return zqBar::SkinnedPartState(P, 1);
  }
  return 0;
}

// Part 0 is the edit itself, 3 the arrow button drawn by ComboControlDrawArrowButton and 4 the
// button drawn by ColorComboDrawCustomButton. Focus is known only for edit-like parameters; others
// count as not focused. An open list takes precedence over focus for parts 0 and 3, while a press
// comes first for part 4.
Integer TzqBarSkinnedPainter::EditPartState(TzqBarItemControlDrawParams* P, Integer APartIndex) {
  if (P->IsCustomizing) return 0;
  auto* edit = dynamic_cast<TzqBarEditLikeControlDrawParams*>(P);
  const bool focused = edit && edit->Focused;
  switch (APartIndex) {
    case 0: return P->DroppedDown ? 5 : focused ? 4 : zqBar::SkinnedPartState(P, 0);
    case 3:
      if (P->DroppedDown) return 5;
      return (P->IsPressed && P->HotPartIndex == 3) || focused ? 2 : zqBar::SkinnedPartState(P, 3);
    case 4:
      if (P->IsPressed) return 4;
      return P->DroppedDown || focused ? 2 : zqBar::SkinnedPartState(P, 4);
    default: return 0;
  }
}

Integer TzqBarSkinnedPainter::SpinButtonState(TzqBarSpinEditDrawParams* P, Integer AButtonIndex) {
  if (P->IsCustomizing) return 0;
  // A spin button counts as pressed only while it is both the active button and the hot one; once
  // the pointer leaves it, it drops back to the common rules.
  if (AButtonIndex == P->ActiveButtonIndex && AButtonIndex == P->HotPartIndex) return 5;
  Integer s = zqBar::SkinnedPartState(P, AButtonIndex);
  const Integer hot = P->HotPartIndex;
  // SkinnedPartState gives 3 to a button whose neighbour is hot. For the hot values listed here it
  // goes back to 0, so with part 1 hot, button 2 stays quiet.
  // SpinEditControlDrawButtonsExternalFrame tests the same four values, and the two lists have to
  // stay in step.
  if (s == 3 && (hot == -1 || hot == 1 || hot == 2 || hot == 100)) s = 0;
  return s;
}

// ---- bar windows ----

void TzqBarSkinnedPainter::BarCalcFloatingCaptionRect(TCustomzqBarControl* ABarControl, const TRect& AWindowRect,
                                                      TRect& R) {
  IzqSkin* skin = GetSkin();
  R = skin ? skin->GetPartCaptionRect(AWindowRect, GetBarSkinPartID(ABarControl)) : TRect{};
}

namespace zqBarSkinnedPainterImpl {
Integer WindowState(TCustomzqBarControl* ABarControl) {
  return ABarControl && ABarControl->ViewState() == TzqBarViewState::bvsHot ? 2 : 0;
}
// Gives the window's size with its corner moved to 0,0, the coordinates in which whole-window
// pictures are drawn. Without a handle the client rectangle serves instead, so asking does not
// create the window.
TRect WindowRectAtOrigin(TCustomzqBarControl* ABarControl) {
  if (!ABarControl->HandleAllocated()) return ABarControl->ClientRect();
  RECT w{};
  GetWindowRect(ABarControl->Handle(), &w);
  return TRect{0, 0, w.Right - w.Left, w.Bottom - w.Top};
}
// The thickness of the frame and caption at the left and top: with the window at 100,50 on the
// screen and its client area at 103,72 the result is 3,22. Without a handle it is 0,0.
TPoint ClientOffsetInWindow(TCustomzqBarControl* ABarControl) {
  if (!ABarControl->HandleAllocated()) return TPoint{};
  RECT w{};
  GetWindowRect(ABarControl->Handle(), &w);
  POINT c{0, 0};
  ClientToScreen(ABarControl->Handle(), &c);
  return TPoint{c.X - w.Left, c.Y - w.Top};
}
// Where the client area lies in the window picture: a toolbar window's
// client sits inside its frame; other bar controls paint from the origin.
TPoint ClientOriginInWindow(TCustomzqBarControl* ABarControl) {
  return dynamic_cast<TzqBarControl*>(ABarControl) ? zqBarSkinnedPainterImpl::ClientOffsetInWindow(ABarControl)
                                                   : TPoint{};
}
}  // namespace zqBarSkinnedPainterImpl

// Draws the picture of the whole window, whatever area needs painting. Callers shift the origin or
// set a clip region to keep the piece they want.
void TzqBarSkinnedPainter::DrawBarPart(HDC DC, TCustomzqBarControl* ABarControl) {
  DrawSkinPart(DC, zqBarSkinnedPainterImpl::WindowRectAtOrigin(ABarControl), GetBarSkinPartID(ABarControl),
               zqBarSkinnedPainterImpl::WindowState(ABarControl));
}

void TzqBarSkinnedPainter::BarFillBackground(TCustomzqBarControl* ABarControl, TcxCanvas* ACanvas) {
  HDC dc = ACanvas->Handle();
  const TPoint origin = zqBarSkinnedPainterImpl::ClientOriginInWindow(ABarControl);
  POINT old{};
  // Moves the window origin so that the point 3,22 of the window picture lands on client pixel
  // 0,0. The client area then shows the cut-out that continues the picture BarDrawNonClient puts
  // on the frame. The old origin returns on leaving the scope, or later drawing on this canvas
  // would be shifted.
  OffsetWindowOrgEx(dc, origin.X, origin.Y, &old);
  auto restore = ScopeExit([&] { SetWindowOrgEx(dc, old.X, old.Y, nullptr); });
  DrawBarPart(dc, ABarControl);
}

void TzqBarSkinnedPainter::BarDrawNonClient(TCustomzqBarControl* ABarControl, HDC DC) {
  HRGN saved = zqBar::SaveClipRegion(DC);
  auto restore = ScopeExit([&] { zqBar::RestoreClipRegion(DC, saved); });
  const TPoint origin = zqBarSkinnedPainterImpl::ClientOffsetInWindow(ABarControl);
  const TRect client = ABarControl->ClientRect();
  // Takes the client area out of the clip region, so drawing the whole window picture changes just
  // the frame around it. The caption follows the picture because the picture would cover it.
  ExcludeClipRect(DC, origin.X, origin.Y, origin.X + client.Width(), origin.Y + client.Height());
  DrawBarPart(DC, ABarControl);
  DrawBarCaption(ABarControl, DC);
}

void TzqBarSkinnedPainter::DrawBarCaption(TCustomzqBarControl* ABarControl, HDC DC) {
  IzqSkin* skin = GetSkin();
  if (!skin) return;
  const Integer part = GetBarSkinPartID(ABarControl);
  TRect r = skin->GetPartCaptionRect(zqBarSkinnedPainterImpl::WindowRectAtOrigin(ABarControl), part);
  auto* toolbar = dynamic_cast<TzqBarControl*>(ABarControl);
  // On a toolbar with links the caption gives up the width of the caption buttons plus the right
  // content offset, so its text ends before them.
  if (toolbar && toolbar->HasLinks())
    r.Right -= toolbar->Bar()->CaptionButtons()->Rect().Width() + skin->GetPartContentOffsets(part).Right;
  skin->DrawPartCaption(DC, ABarControl->BarCaption(), r, part, zqBarSkinnedPainterImpl::WindowState(ABarControl));
}

void TzqBarSkinnedPainter::BarDrawMarkElements(TCustomzqBarControl* ABarControl, HDC DC, const TRect& R) {
  const TzqBarMarkState mark = ABarControl->GetMarkState();
  DrawSkinPart(DC, R, ABarControl->IsTruncated() ? 337 : 336, mark == msSelected ? 2 : mark == msPressed ? 4 : 0);
}

void TzqBarSkinnedPainter::BarDrawDockedBackground(TCustomzqBarControl* ABarControl, HDC DC, const TRect& ADestR,
                                                   const TRect&, HBRUSH, TColor) {
  DrawSkinPart(DC, ADestR, GetBarSkinPartID(ABarControl), zqBarSkinnedPainterImpl::WindowState(ABarControl));
}

// Wraps a raw DC in the shared canvas, because BarFillBackground works on a canvas. Without a
// shared canvas nothing is painted.
void TzqBarSkinnedPainter::BarDrawBackground(TCustomzqBarControl* ABarControl, HDC ADC, const TRect& ADestRect,
                                             const TRect&, HBRUSH, TColor) {
  TcxPaintCanvas* canvas = cxGraphics::GetSharedPaintCanvas();
  if (!canvas) return;
  canvas->BeginPaint(ADC);
  auto end = ScopeExit([&] { canvas->EndPaint(); });
  // BarFillBackground draws the whole window picture; this clip holds it to the requested
  // rectangle.
  canvas->IntersectClipRect(ADestRect);
  BarFillBackground(ABarControl, canvas);
}

void TzqBarSkinnedPainter::BarDrawBeginGroup(TCustomzqBarControl*, HDC DC, const TRect& ABeginGroupRect, HBRUSH,
                                             bool AHorz) {
  DrawSkinPart(DC, ABeginGroupRect, AHorz ? 0 : 2, 0);
}

// The offsets depend on whether the bar is a popup and not on the docking style, the vertical flag
// or the parent.
TRect TzqBarSkinnedPainter::GetToolbarContentOffsets(TzqBar* ABar, TzqBarDockingStyle, bool, TCustomzqBarControl*) {
  return SkinPartContentOffsets(GetBarSkinPartID(ABar ? dynamic_cast<TCustomzqBarControl*>(ABar->Control()) : nullptr));
}

Integer TzqBarSkinnedPainter::GetToolbarsOffsetForAutoAlign() { return SkinPartOffset(1); }

void TzqBarSkinnedPainter::SetWindowRgn(HWND AHandle, const TRect& AWindowRect, bool ARedraw) {
  // AWindowRect has to start at 0,0, since Right and Bottom are used as width and height.
  // CreateRoundRectRgn leaves out the last column and row, hence the + 1. After a successful
  // ::SetWindowRgn the system owns the region, so it is not deleted here.
  HRGN rgn = CreateRoundRectRgn(0, 0, AWindowRect.Right + 1, AWindowRect.Bottom + 1, 2, 2);
  ::SetWindowRgn(AHandle, rgn, ARedraw);
}

// ---- text ----

TColor TzqBarSkinnedPainter::GetItemTextColor(TzqBarItemControl* AItemControl, bool ASelected, bool AFlat) {
  // Menus and bars take their text colour from different parts. The state comes from the draw
  // parameters, or is 0 when the control has none yet; ASelected and AFlat count only when the
  // source has no colour and the base class decides.
  const Integer part = AItemControl && AItemControl->GetPaintType() == ptMenu ? 362 : 335;
  const Integer state =
      AItemControl && AItemControl->DrawParams() ? zqBar::SkinnedPartState(AItemControl->DrawParams(), 0) : 0;
  const TColor c = SkinPartColor(part, state);
  return c == clDefault ? TzqBarOffice11Painter::GetItemTextColor(AItemControl, ASelected, AFlat) : c;
}

void TzqBarSkinnedPainter::GetDisabledTextColors(TzqBarItemControl* AItemControl, bool ASelected, bool AFlat,
                                                 TColor& AColor1, TColor& AColor2) {
  // The disabled look is already in the state GetItemTextColor derives, so both colours are the
  // same.
  AColor1 = GetItemTextColor(AItemControl, ASelected, AFlat);
  AColor2 = AColor1;
}

TObject* TzqBarSkinnedPainter::MakeHintViewInfo(TzqBarManager* ABarManager, const String& AHintText,
                                                const String& AShortCut, TzqScreenTip* AScreenTip) {
  return zqBar::CreateBarHintViewInfo(ABarManager, AHintText, AShortCut, AScreenTip, this);
}

Integer TzqBarSkinnedPainter::GetDefaultTextSize(TCanvas* ACanvas) { return ACanvas->TextHeight(u"Wg") + 3; }

// The internal border and its offset lie on both sides of the text, hence the factor 2.
Integer TzqBarSkinnedPainter::SubMenuControlTextSize(TCanvas* ACanvas) {
  return GetDefaultTextSize(ACanvas) + 2 * (SubMenuControlInternalBorderSize() + SubMenuControlInternalBorderOffset());
}

// ---- buttons: sizes ----

Integer TzqBarSkinnedPainter::GetButtonBorderHeight() {
  const TRect o = SkinPartContentOffsets(3);
  return o.Top + o.Bottom;
}

Integer TzqBarSkinnedPainter::GetButtonBorderWidth() {
  const TRect o = SkinPartContentOffsets(3);
  return o.Left + o.Right;
}

// Takes the larger of text and small icon, adds the border and rounds up to an even number. With
// an icon size of 16 and a border of 6, a text size of 15 gives 22, and 19 gives 25 and so 26. The
// first argument has no influence.
Integer TzqBarSkinnedPainter::GetButtonHeight(Integer, Integer ATextSize) {
  const Integer h = std::max(ATextSize, GetSmallIconSize()) + GetButtonBorderHeight();
  return h % 2 ? h + 1 : h;
}

Integer TzqBarSkinnedPainter::GetButtonWidth(Integer, Integer ATextSize) {
  const Integer w = std::max(ATextSize, GetSmallIconSize()) + GetButtonBorderWidth();
  return w % 2 ? w + 1 : w;
}

// Makes room for the arrow beside the caption of a small drop-down button, and for a text indent
// more when it is split. Larger buttons need nothing here, as CalcCaptionTextRect already measures
// their arrow as part of the text.
void TzqBarSkinnedPainter::CorrectButtonControlWidth(TzqBarButtonLikeControlDrawParams* P, Integer& AWidth) {
  if (P->PaintType == ptMenu || P->ViewSize() != cvsSmall || !P->IsDropDown) return;
  AWidth += P->ArrowSize.cx;
  if (P->SplitDropDown) AWidth += GetButtonTextIndents().Right;
}

Integer TzqBarSkinnedPainter::GetTailAreaSize(TzqBarItemControlDrawParams* ADrawParams) {
  if (ADrawParams->ViewSize() != cvsLarge) return TzqBarOffice11Painter::GetTailAreaSize(ADrawParams);
  TCustomzqBarControl* bar = zqBarSkinnedPainterImpl::BarOfControl(ADrawParams->BarItemControl());
  return bar ? bar->TextSize() : 0;
}

// Part 0 is the main area and part 1 the arrow area. Without a drop-down both are the whole of R,
// so code that asks for either gets a usable rectangle.
void TzqBarSkinnedPainter::CalculateButtonParts(TzqBarButtonLikeControlDrawParams* P, std::vector<TRect>& AParts,
                                                const TRect& R) {
  if (!P->IsDropDown) {
    AParts.assign(2, R);
    return;
  }
  if (P->PaintType == ptMenu || P->ViewSize() == cvsSmall) {
    TzqBarOffice11Painter::CalculateButtonParts(P, AParts, R);
    return;
  }
  AParts.assign(2, R);
  Integer h = 0;
  if (P->Canvas) {
    TRect text = CalcCaptionTextRect(P);
    // Fits the caption into two rows to learn how tall the lower part must be. In an R from 0 to
    // 66 with 26 pixels of text, part 1 runs from 38 to 66 and part 0 from 0 to 38. Without a
    // canvas the text counts as 0 and part 1 is 2 pixels high.
    cxGraphics::FitTextRectToLines(P->Canvas->Handle(), P->Caption, 2, text);
    h = text.Height();
  }
  AParts[1].Top = AParts[1].Bottom - (h + 2);
  AParts[0].Bottom = AParts[1].Top;
}

// Replaces R with the caption's place and sets AAlignment to a code that DrawButtonLikeControlText
// reads: 0 left, 1 centred, 2 right. AImageBounds must already be known, since a small button's
// text starts to the right of its glyph.
void TzqBarSkinnedPainter::CalcButtonCaptionRect(TzqBarButtonLikeControlDrawParams* P, TRect& R,
                                                 const TRect& AImageBounds, Integer& AAlignment) {
  const TRect t = CalcCaptionTextRect(P);
  if (P->ViewSize() == cvsLarge) {
    // A large caption is centred and ends one pixel above the lower edge of R.
    const Integer left = R.Left + (R.Width() - t.Width()) / 2;
    R = TRect{left, R.Bottom - 1 - t.Height(), left + t.Width(), R.Bottom - 1};
    AAlignment = 1;
    return;
  }
  if (P->ViewStructure.Contains(cpIcon))
    R.Left = GetButtonTextIndents().Left + AImageBounds.Right;
  else if (P->BarItemControl())
    R.Left += P->BarItemControl()->GetTextIndent();
  // The same amount comes off the top and the bottom, so an odd pixel stays in the rectangle:
  // height 21 and text 14 give d = 3 and a rectangle 15 high.
  const Integer d = (R.Height() - t.Height()) / 2;
  R.Top += d;
  R.Bottom -= d;
  AAlignment = 0;
}

TRect TzqBarSkinnedPainter::CalcCaptionTextRect(TzqBarItemControlDrawParams* P) {
  if (P->ViewSize() != cvsLarge || P->PaintType == ptMenu || !P->Canvas)
    return TzqBarOffice11Painter::CalcCaptionTextRect(P);
  // The placeholder is measured with the caption, so that the arrow behind the last word has its
  // room and can push text onto the second row.
  const String text = P->Caption + zqBarSkinnedPainterImpl::ArrowPlaceholder(P, GetDefaultArrowSignSize().cx);
  TRect r{0, 0, 0, 0};
  HDC dc = P->Canvas->Handle();
  // DrawTextW measures with the font selected into the DC, so the canvas font goes in first and
  // the previous one back afterwards.
  HGDIOBJ old = SelectObject(dc, P->Canvas->Font()->Handle());
  RECT calc{0, 0, 0, 0};
  DrawTextW(dc, text.c_str(), Integer(text.size()), &calc, DT_SINGLELINE | DT_CALCRECT);
  SelectObject(dc, old);
  r = TRect{calc.Left, calc.Top, calc.Right, calc.Bottom};
  cxGraphics::FitTextRectToLines(dc, text, 2, r);
  return r;
}

TRect TzqBarSkinnedPainter::GetLargeImageBounds(TzqBarItemControl* AItemControl, const TSize& AImageSize,
                                                const TRect& ADrawRect, TzqBarPaintType, TzqBarItemControlViewStructure,
                                                TzqBarGlyphLayout) {
  // The caption height is kept free at the bottom and the image centred in the rest: in a
  // rectangle from 0 to 66, with 26 pixels of text and a 32-pixel image, top is (66 - 26 - 32) / 2
  // = 4. Without draw parameters the image is centred in the whole rectangle.
  const Integer h =
      AItemControl && AItemControl->DrawParams() ? CalcCaptionTextRect(AItemControl->DrawParams()).Height() : 0;
  const Integer left = (ADrawRect.Left + ADrawRect.Right - AImageSize.cx) / 2;
  const Integer top = (ADrawRect.Top + ADrawRect.Bottom - h - AImageSize.cy) / 2;
  return TRect{left, top, left + AImageSize.cx, top + AImageSize.cy};
}

void TzqBarSkinnedPainter::DrawButtonLikeControlText(TzqBarButtonLikeControlDrawParams* P, const TRect& R,
                                                     Integer AAlignment, UINT AFormat) {
  HDC dc = zqBarSkinnedPainterImpl::DCOf(P);
  if (!dc) return;
  SetBkMode(dc, TRANSPARENT);
  TColor color;
  // A control decides its own text colours; parameters without a control take the colour of the
  // bar item part directly from the source.
  if (TzqBarItemControl* control = P->BarItemControl()) {
    TColor c2 = clDefault;
    control->GetTextColors(P->Enabled, P->DrawSelected, P->IsFlatText, color, c2);
  } else {
    color = SkinPartColor(335, zqBar::SkinnedPartState(P, 0));
  }
  // With clDefault the text colour already set in the DC stays in force.
  if (color != clDefault) SetTextColor(dc, ColorToRGB(color));
  const UINT align = AAlignment == 1 ? DT_CENTER : AAlignment == 2 ? DT_RIGHT : DT_LEFT;
  if (P->ViewSize() != cvsLarge) {
    RECT r = R;
    DrawTextW(dc, P->Caption.c_str(), Integer(P->Caption.size()), &r, AFormat | align);
    return;
  }
  // Larger captions are drawn row by row instead of in one DrawTextW call, because the last row of
  // a drop-down button also has to hold the arrow.
  const std::vector<String> lines = zqBarSkinnedPainterImpl::LargeCaptionLines(P, P->Caption, R);
  const Integer rowHeight = cxGraphics::GetDCTextHeight(dc);
  const Integer arrowWidth = GetDefaultArrowSignSize().cx;
  for (size_t i = 0; i < lines.size(); ++i) {
    const TRect row{R.Left, R.Top + Integer(i) * rowHeight, R.Right, R.Top + Integer(i + 1) * rowHeight};
    const String& line = lines[i];
    const bool arrowHere = P->IsDropDown && i + 1 == lines.size();
    if (!arrowHere) {
      RECT r = row;
      DrawTextW(dc, line.c_str(), Integer(line.size()), &r, AFormat | align);
      continue;
    }
    if (line.empty()) {
      DrawArrow(dc, row, CalcButtonPartState(P, 1));
      continue;
    }
    // The line and the placeholder centred together; the arrow takes the placeholder's last pixels.
    const Integer lineWidth = P->Canvas->TextWidth(line);
    // In a row from 0 to 60, with a 30-pixel line, a 12-pixel placeholder and a 5-pixel arrow,
    // left is (60 - 42) / 2 = 9. The text then covers 9 to 39 and the arrow 46 to 51.
    const Integer boxWidth = lineWidth + P->Canvas->TextWidth(zqBarSkinnedPainterImpl::ArrowPlaceholder(P, arrowWidth));
    const Integer left = row.Left + (row.Width() - boxWidth) / 2;
    RECT text{left, row.Top, left + lineWidth, row.Bottom};
    // The position is already worked out, so the centre and right flags are removed; left in, they
    // would align the text a second time.
    DrawTextW(dc, line.c_str(), Integer(line.size()), &text, (AFormat & ~UINT(DT_CENTER | DT_RIGHT)) | DT_LEFT);
    DrawArrow(dc, TRect{left + boxWidth - arrowWidth, row.Top, left + boxWidth, row.Bottom}, CalcButtonPartState(P, 1));
  }
}

// ---- button-like controls ----

void TzqBarSkinnedPainter::DrawButtonLikeControl(TzqBarButtonLikeControlDrawParams* P, const TRect& ARect) {
  HDC dc = zqBarSkinnedPainterImpl::DCOf(P);
  if (!dc) return;
  // In a menu one method draws background, glyph and text. On a bar the three steps follow here
  // one by one, from back to front.
  if (P->PaintType == ptMenu) {
    DrawGlyphAndTextInSubMenu(P, ARect);
  } else {
    // While a fade is running for this control, the fader supplies the background. It is drawn
    // directly when there is no fader, no control or no fade image.
    TzqFader* fader = zqFading::GetFader();
    if (!fader || !P->BarItemControl() || !fader->DrawFadeImage(P->BarItemControl(), dc, ARect))
      DrawButtonLikeControlBackground(P);
    const TRect c{ARect.Left + P->ContentOffset.Left, ARect.Top + P->ContentOffset.Top,
                  ARect.Right - P->ContentOffset.Right, ARect.Bottom - P->ContentOffset.Bottom};
    TRect image;
    // Also fills in image, which the caption call needs to place its text beside the glyph, so the
    // glyph has to come first.
    DrawGlyph(P->BarItemControl(), dc, c, ARect, image, P->PaintType, P->ViewStructure, P->ViewSize(),
              !P->ViewStructure.Contains(cpIcon), P->DrawSelected, P->Downed, P->DrawDowned, P->DroppedDown, false,
              false, false, P->SplitDropDown && P->IsDropDown);
    DrawButtonLikeControlCaption(P, c, image);
  }
  // The arrow comes last, on top of background and text. It uses the same inner rectangle as the
  // glyph, or the whole row in a menu.
  if (P->IsDropDown && !P->IsMenuItem) {
    const TRect c = P->PaintType == ptMenu
                        ? ARect
                        : TRect{ARect.Left + P->ContentOffset.Left, ARect.Top + P->ContentOffset.Top,
                                ARect.Right - P->ContentOffset.Right, ARect.Bottom - P->ContentOffset.Bottom};
    if (P->SplitDropDown)
      DrawSplitControlArrow(P, c);
    else
      DrawAssociateControlArrow(P, c);
  }
}

// Draws the face of a button, in two halves when it is split, followed by the edge pieces that
// join it to its neighbours in a button group.
void TzqBarSkinnedPainter::DrawButtonLikeControlBackground(TzqBarButtonLikeControlDrawParams* P) {
  HDC dc = zqBarSkinnedPainterImpl::DCOf(P);
  if (!dc) return;
  Integer face, mainPart, arrowPart;
  // The view size decides before the group does: a button that is not small uses its own set of
  // faces even inside a group, and a small grouped button has one face for both halves.
  if (P->ViewSize() != cvsSmall) {
    face = 6, mainPart = 8, arrowPart = 7;
  } else if (P->ButtonGroup != bgrpNone) {
    face = mainPart = arrowPart = 460;
  } else {
    face = 3, mainPart = 5, arrowPart = 4;
  }
  const bool split = P->SplitDropDown && P->IsDropDown;
  for (Integer i = 0; i < (split ? 2 : 1); ++i) {
    const Integer s = CalcButtonPartState(P, i);
    TRect part = zqBarSkinnedPainterImpl::PartOf(P, i);
    TzqBarButtonGroupRealPosition g = P->ButtonGroup;
    // A split button in a group acts as two neighbours. A single one becomes start and finish, the
    // main half of a finishing button becomes a middle member, and so does the arrow half of a
    // starting one.
    if (split && g != bgrpNone) {
      if (i == 0) g = g == bgrpFinish ? bgrpMember : g == bgrpSingle ? bgrpStart : g;
      if (i == 1) g = g == bgrpStart ? bgrpMember : g == bgrpSingle ? bgrpFinish : g;
    }
    // The edge pieces are measured from the full part, before the switch below trims it: two
    // columns at each end, a separator reaching one pixel to either side of the left edge, and the
    // last column for the member line.
    TRect left{part.Left, part.Top, part.Left + 2, part.Bottom};
    TRect right{part.Right - 2, part.Top, part.Right, part.Bottom};
    TRect separator{part.Left - 1, part.Top, part.Left + 1, part.Bottom};
    TRect member{part.Right - 1, part.Top, part.Right, part.Bottom};
    // Clears the pieces that do not belong to the position in the group. The face also gives up
    // one column on each side where an end piece is drawn: left for a start, right for a finish,
    // both for a single button.
    switch (g) {
      case bgrpNone: left = right = separator = member = TRect{}; break;
      case bgrpStart:
        right = TRect{};
        ++part.Left;
        break;
      case bgrpMember: left = right = TRect{}; break;
      case bgrpFinish:
        left = member = TRect{};
        --part.Right;
        break;
      case bgrpSingle:
        member = TRect{};
        ++part.Left;
        --part.Right;
        break;
    }
    // The face goes first, since the edge pieces are drawn over its ends.
    DrawSkinPart(dc, part, split ? (i == 0 ? mainPart : arrowPart) : face, s);
    DrawSkinPart(dc, left, 470, 0);
    DrawSkinPart(dc, right, 490, 0);
    if (!split) {
      DrawSkinPart(dc, member, 480, s);
    } else if (i == 1) {
      // The separator stands at the left edge of the arrow half, so it waits for the second pass,
      // when both faces are down. The main half gets no member line, as the separator marks the
      // boundary between the halves.
      DrawSkinPart(dc, separator, 500, s);
      DrawSkinPart(dc, member, 480, s);
    }
  }
}

void TzqBarSkinnedPainter::DrawArrow(HDC ADC, const TRect& ARect, Integer AArrowState) {
  const TSize size = GetDefaultArrowSignSize();
  // The corner is the middle minus 2 in both directions, whatever size the arrow has: in a
  // rectangle 20 wide and 10 high at 0,0 it is 8,3.
  const Integer left = ARect.Left + ARect.Width() / 2 - 2;
  const Integer top = ARect.Top + ARect.Height() / 2 - 2;
  DrawSkinPart(ADC, TRect{left, top, left + size.cx, top + size.cy}, 340, AArrowState);
}

namespace zqBarSkinnedPainterImpl {
// The arrow's rectangle: the arrow part's width at the right of R; outside menus R's right moves in first.
TRect ArrowRectOf(TzqBarButtonLikeControlDrawParams* P, const TRect& R, Integer ABorder) {
  // With R ending at 100, a border of 2 and an arrow width of 11, the result runs from 87 to 98 on
  // a bar and from 89 to 100 in a menu.
  TRect r = R;
  if (P->PaintType != ptMenu) r.Right -= ABorder;
  r.Left = r.Right - P->ArrowSize.cx;
  return r;
}
}  // namespace zqBarSkinnedPainterImpl

void TzqBarSkinnedPainter::DrawMenuArrow(TzqBarItemControlDrawParams* P, HDC DC, TcxArrowDirection ADirection,
                                         const TRect& R) {
  TCustomzqBarControl* bar = zqBarSkinnedPainterImpl::BarOfControl(P->BarItemControl());
  const double ratio = bar ? bar->Ratio() : 1.0;
  // The glyph is 4 by 7 pixels pointing right and 7 by 4 otherwise, scaled by the bar's ratio. The
  // short side is rounded and the long one cut off: at 1.5 they are 6 and 10. Without a bar the
  // ratio is 1.
  const Integer shortSide = Integer(Round(4 * ratio)), longSide = Integer(7 * ratio);
  const bool right = ADirection == adRight;
  const Integer w = right ? shortSide : longSide, h = right ? longSide : shortSide;
  const Integer left = R.Left + (R.Width() - w) / 2, top = R.Top + (R.Height() - h) / 2;
  DrawSkinPart(DC, TRect{left, top, left + w, top + h}, right ? 366 : 365, 0);
}

void TzqBarSkinnedPainter::DrawButtonControlArrow(TzqBarButtonLikeControlDrawParams* P, const TRect& R) {
  HDC dc = zqBarSkinnedPainterImpl::DCOf(P);
  if (!dc) return;
  const TRect arrow = zqBarSkinnedPainterImpl::ArrowRectOf(P, R, GetBorderSize());
  // A menu shows an arrow to the right that does not depend on the button's state; on a bar the
  // arrow takes the state of part 1.
  if (P->PaintType == ptMenu) {
    DrawMenuArrow(P, dc, adRight, arrow);
    return;
  }
  if (P->ViewSize() == cvsLarge) return;  // the large caption carries the arrow
  DrawArrow(dc, arrow, CalcButtonPartState(P, 1));
}

void TzqBarSkinnedPainter::DrawSplitControlArrow(TzqBarButtonLikeControlDrawParams* P, const TRect& ARect) {
  DrawButtonControlArrow(P, ARect);
  // Only a menu row that is not selected gets the dividing line. A selected row shows its two
  // halves through the separate parts that DrawItemBackgroundInSubMenu draws.
  if (P->PaintType != ptMenu || P->ViewSize() == cvsLarge || P->DrawSelected) return;
  TRect line = zqBarSkinnedPainterImpl::ArrowRectOf(P, ARect, GetBorderSize());
  // The line is 14 pixels long and grows with rows taller than normal, but does not shrink with
  // lower ones. With a normal height of 22, a row of 22 cuts (22 - 14) / 2 = 4 at each end, and a
  // row of 33 gives k = 1.5, a cut of 6 and a line of 21.
  const double k = std::max(1.0, double(line.Height()) / SubMenuControlNormalItemHeight());
  const Integer cut = Integer(Round((line.Height() - 14 * k) / 2));
  line.Top += cut;
  line.Bottom -= cut;
  zqBarSkinnedPainterImpl::FillColor(zqBarSkinnedPainterImpl::DCOf(P),
                                     TRect{line.Left, line.Top, line.Left + 1, line.Bottom}, SkinPartColor(420, 0));
}

void TzqBarSkinnedPainter::DrawAssociateControlArrow(TzqBarButtonLikeControlDrawParams* P, const TRect& ARect) {
  DrawButtonControlArrow(P, ARect);
}

void TzqBarSkinnedPainter::InPlaceSubItemControlDrawArrow(TzqBarInPlaceSubItemControlDrawParams* P,
                                                          TcxArrowDirection ADirection, const TRect& R) {
  // The glyph stands in the arrow's column at the row's right end.
  if (HDC dc = zqBarSkinnedPainterImpl::DCOf(P))
    DrawMenuArrow(P, dc, ADirection, zqBarSkinnedPainterImpl::ArrowRectOf(P, R, GetBorderSize()));
}

Integer TzqBarSkinnedPainter::InPlaceSubItemGetArrowWidth(TzqBarItemControlDrawParams* ADrawParams) {
  auto* p = dynamic_cast<TzqBarButtonLikeControlDrawParams*>(ADrawParams);
  return p ? p->ArrowSize.cx : TzqBarOffice11Painter::InPlaceSubItemGetArrowWidth(ADrawParams);
}

// ---- glyphs ----

void TzqBarSkinnedPainter::DrawGlyphAndBkgnd(TzqBarItemControl* AItemControl, HDC DC, const TRect& R,
                                             const TRect& AImageBounds, TzqBarPaintType APaintType, bool AGlyphEmpty,
                                             bool ASelected, bool ADowned, bool ADrawDowned, bool ADroppedDown,
                                             bool AForceUseBkBrush, bool AGrayScale, bool AIsSplit) {
  // The check mark of a menu row: the largest centred square, one pixel smaller on each side. An
  // area of 24 by 22 gives the square 2,1,22,21. With a glyph another part is used, drawn first so
  // that the glyph lies on top of it.
  if (APaintType == ptMenu && ADowned) {
    const Integer side = std::min(R.Width(), R.Height());
    const Integer left = R.Left + (R.Width() - side) / 2, top = R.Top + (R.Height() - side) / 2;
    const TRect square{left + 1, top + 1, left + side - 1, top + side - 1};
    const bool enabled = !AItemControl || AItemControl->GetEnabled();
    DrawSkinPart(DC, square, AGlyphEmpty ? 440 : 430, enabled ? 0 : 1);
  }
  if (AGlyphEmpty || !AItemControl) return;
  // The glyph alone: no frame and no background of its own.
  TzqBarManager* m = AItemControl->GetBarManager();
  Integer index = -1;
  TCustomImageList* images = nullptr;
  TBitmap* bitmap = nullptr;
  // The control must have its draw parameters by now, since the view size is read from them. If no
  // image information is found, the bitmap is dropped before DrawItemGlyph sees it.
  if (!AItemControl->GetImageInfo(AItemControl->DrawParams()->ViewSize(), ASelected, index, images, bitmap))
    bitmap = nullptr;
  zqBar::TzqGlyphDrawFlags flags;
  flags.DrawnAsEnabled = AItemControl->DrawsImageAsIs();
  flags.Faded = AreDisabledImagesFaded(zqBarSkinnedPainterImpl::BarOfControl(AItemControl));
  flags.GrayScale = AGrayScale;
  flags.Selected = ASelected;
  flags.Pressed = ADowned;
  flags.DrawnPressed = ADrawDowned;
  zqBar::DrawItemGlyph(AItemControl, DC, nullptr, m && m->ImageOptions()->UseLeftBottomPixelAsTransparent(),
                       m && m->ImageOptions()->SmoothGlyphs(), flags, m ? m->ImageListBkColor() : clNone, index, images,
                       bitmap, AImageBounds, R);
  (void)ADroppedDown;
  (void)AForceUseBkBrush;
  (void)AIsSplit;
}

// ---- menus ----

Integer TzqBarSkinnedPainter::GetIconAreaSize(TCustomzqBarControl* ABarControl) {
  // Submenus with items of normal size get two pixels more than the base class allows; other bars
  // and menus with large items keep the base size.
  Integer size = TzqBarOffice11Painter::GetIconAreaSize(ABarControl);
  if (ABarControl && ABarControl->Kind() == bkSubMenu && !zqBarSkinnedPainterImpl::UsesLargeItems(ABarControl))
    size += 2;
  return size;
}

Integer TzqBarSkinnedPainter::SubMenuControlScrollBandHeight(TCustomzqBarControl* AMenu) {
  // Takes three quarters of the base height after an allowance of 6 pixels, in integer arithmetic:
  // 22 gives (66 - 18) / 4 = 12.
  return (TzqBarOffice11Painter::SubMenuControlScrollBandHeight(AMenu) * 3 - 18) / 4;
}

Integer TzqBarSkinnedPainter::SubMenuControlDetachCaptionAreaSize(TCustomzqBarControl* AMenu) {
  // SubMenuControlDrawBorder takes one of these 3 extra pixels off again, so a caption of 7
  // reserves 10 rows and is handed a rectangle 9 high before any offset.
  return (AMenu ? AMenu->DetachCaptionHeight() : 0) + 3;
}

Integer TzqBarSkinnedPainter::SubMenuControlGetBandSize(TCustomzqBarControl* AMenu) {
  // Stops two pixels short of the icon area, which is the width of the edge strip
  // SubMenuControlDrawItemBackground puts next to it. A border of 1 and an icon area of 26 give a
  // band of 25.
  return SubMenuControlInternalBorderSize() + (AMenu ? AMenu->IconAreaSize() : 0) - 2;
}

TRect TzqBarSkinnedPainter::SubMenuControlGetItemIconRect(const TRect& AItemRect, Integer AIconAreaSize) {
  // Goes straight to TzqBarPainter, past whatever TzqBarOffice11Painter does for this rectangle.
  return TzqBarPainter::SubMenuControlGetItemIconRect(AItemRect, AIconAreaSize);
}

Integer TzqBarSkinnedPainter::SubMenuControlGetItemTextIndent(TzqBarItemControlDrawParams* ADrawParams) {
  TCustomzqBarControl* menu = zqBarSkinnedPainterImpl::BarOfControl(ADrawParams->BarItemControl());
  const Integer icon = menu ? menu->IconAreaSize() : 0;
  return zqBarSkinnedPainterImpl::UsesLargeItems(menu) ? icon + 4 : icon + SubMenuControlTextIndent();
}

void TzqBarSkinnedPainter::SubMenuControlDrawItemBackground(TCustomzqBarControl* AMenu, TcxCanvas* ACanvas,
                                                            const TRect& R) {
  if (!AMenu) return;
  HDC dc = ACanvas->Handle();
  // R limits the strips at the top, bottom and right; on the left they start at the side bar or
  // the client edge. With a side bar of 20, a band of 25 and a client width of 150, the band
  // covers 20 to 45, the edge 45 to 47 and the items 47 to 150.
  const TRect c = zqBarSkinnedPainterImpl::Intersection(AMenu->ClientRect(), R);
  const Integer x = AMenu->HasSideBar() ? AMenu->SideBarWidth() : 0;
  const TRect band{x, c.Top, x + SubMenuControlGetBandSize(AMenu), c.Bottom};
  const TRect edge{band.Right, c.Top, band.Right + 2, c.Bottom};
  const TRect items{edge.Right, c.Top, c.Right, c.Bottom};
  // A menu with large items has no separate icon column to show, so all three strips use the same
  // part.
  const bool large = zqBarSkinnedPainterImpl::UsesLargeItems(AMenu);
  DrawSkinPart(dc, band, large ? 390 : 380, 0);
  DrawSkinPart(dc, edge, large ? 390 : 410, 0);
  DrawSkinPart(dc, items, 390, 0);
}

void TzqBarSkinnedPainter::SubMenuControlDrawBackground(TCustomzqBarControl* AMenu, TcxCanvas* ACanvas, const TRect& R,
                                                        HBRUSH, TColor) {
  SubMenuControlDrawItemBackground(AMenu, ACanvas, R);
}

void TzqBarSkinnedPainter::DrawItemBackgroundInSubMenu(TzqBarItemControlDrawParams* P, const TRect& R) {
  HDC dc = zqBarSkinnedPainterImpl::DCOf(P);
  if (!dc) return;
  // The plain menu background goes down first for each row, since the highlight is drawn over it
  // and an unselected row has nothing else.
  DrawBackground(P->BarItemControl(), dc, R, nullptr, false);
  if (!P->DrawSelected) return;
  // Differs from SkinnedPartState in two cases. The arrow half stays lit while its list is open,
  // and the main half of a selected row is lit unless it is large, even if the item is disabled or
  // the pointer is on the other half.
  auto menuState = [&](Integer AIndex) {
    if (AIndex == 1 && P->DroppedDown) return 2;
    if (AIndex == 0 && P->DrawSelected && P->ViewSize() != cvsLarge) return 2;
    return zqBar::SkinnedPartState(P, AIndex);
  };
  auto* button = dynamic_cast<TzqBarButtonLikeControlDrawParams*>(P);
  // A split row lights its halves separately, so each can have its own state.
  if (button && button->SplitDropDown && button->IsDropDown) {
    DrawSkinPart(dc, zqBarSkinnedPainterImpl::PartOf(P, 0), 5, menuState(0));
    DrawSkinPart(dc, zqBarSkinnedPainterImpl::PartOf(P, 1), 4, menuState(1));
  } else {
    // A control whose parts are not laid out yet is lit over its whole row.
    const TRect part = zqBarSkinnedPainterImpl::PartOf(P, 0);
    DrawSkinPart(dc, zqBarSkinnedPainterImpl::SkinIsEmpty(part) ? R : part, 3, menuState(0));
  }
}

void TzqBarSkinnedPainter::SubMenuControlDrawBeginGroup(TCustomzqBarControl* AMenu, TzqBarItemControl*,
                                                        TcxCanvas* ACanvas, const TRect& R) {
  SubMenuControlDrawBackground(AMenu, ACanvas, R, nullptr, clNone);
  // The line lies at the bottom of R and starts 7 pixels after the content indent, which leaves
  // the icon column free. The background has to be painted before it.
  SubMenuControlDrawSeparator(ACanvas, TRect{R.Left + SubMenuControlGetControlContentIndent(AMenu) + 7,
                                             R.Bottom - SubMenuGetSeparatorSize(), R.Right, R.Bottom});
}

void TzqBarSkinnedPainter::SubMenuControlDrawSeparator(TcxCanvas* ACanvas, const TRect& R) {
  DrawSkinPart(ACanvas->Handle(), R, 400, 0);
}

void TzqBarSkinnedPainter::SubMenuControlDrawBorder(TCustomzqBarControl* AMenu, HDC DC, const TRect& R) {
  HRGN saved = zqBar::SaveClipRegion(DC);
  auto restore = ScopeExit([&] { zqBar::RestoreClipRegion(DC, saved); });
  if (AMenu && AMenu->HandleAllocated()) {
    const TPoint origin = zqBarSkinnedPainterImpl::ClientOffsetInWindow(AMenu);
    const TRect client = AMenu->ClientRect();
    // Keeps the border picture and the caption fill out of the client area, which paints itself. A
    // menu without a window has no client area to protect.
    ExcludeClipRect(DC, origin.X, origin.Y, origin.X + client.Width(), origin.Y + client.Height());
  }
  DrawSkinPart(DC, R, 450, 0);
  if (!AMenu || !AMenu->IsDetachable()) return;
  const Integer b = SubMenuControlBorderSize();
  TRect area{R.Left + b, R.Top + b, R.Right - b, R.Bottom - b};
  // Colours everything inside the border; because the client area is excluded, just the strip
  // around it that holds the detach caption changes.
  zqBarSkinnedPainterImpl::FillColor(DC, area, SkinPartColor(375, 0));
  // Narrows the rectangle to the caption's rows. SubMenuControlOffsetDetachCaptionRect may still
  // adjust it, so it has to run before the caption is drawn.
  area.Bottom = area.Top + SubMenuControlDetachCaptionAreaSize(AMenu) - 1;
  SubMenuControlOffsetDetachCaptionRect(AMenu, area);
  SubMenuControlDrawDetachCaption(AMenu, DC, area);
}

void TzqBarSkinnedPainter::SubMenuControlDrawDetachCaption(TCustomzqBarControl* AMenu, HDC DC, const TRect& R) {
  DrawSkinPart(DC, R, 370, AMenu && AMenu->IsDetachCaptionSelected() ? 2 : 0);
}

void TzqBarSkinnedPainter::SubMenuControlDrawScrollButton(TCustomzqBarControl* AMenu, TcxCanvas* ACanvas, bool ADown) {
  const TRect r = SubMenuControlGetScrollBandRect(AMenu, ADown);
  SubMenuControlDrawBackground(AMenu, ACanvas, r, nullptr, clNone);
  bool hot = false;
  // The call carries no hot flag, so the cursor position is read here and compared in client
  // coordinates. A menu without a window counts as not hot.
  if (AMenu->HandleAllocated()) {
    POINT p{};
    GetCursorPos(&p);
    ScreenToClient(AMenu->Handle(), &p);
    hot = zqBarSkinnedPainterImpl::ContainsPoint(r, TPoint{p.X, p.Y});
  }
  DrawSkinPart(ACanvas->Handle(), r, 446, hot ? 2 : 0);
  // Takes the finished band out of the clip region on purpose and leaves it out, so that items
  // painted later on this canvas cannot cover the button.
  ACanvas->ExcludeClipRect(r);
}

void TzqBarSkinnedPainter::SubMenuControlPaintScrollArrow(TcxCanvas* ACanvas, const TRect& R, TColor) {
  DrawSkinPart(ACanvas->Handle(), R, 360, 0);
}

void TzqBarSkinnedPainter::SubMenuControlDrawMarkContent(TCustomzqBarControl*, HDC DC, const TRect& R, bool) {
  // A centred square two pixels lower than the mark: 40 by 12 gives a side of 10 at 15,1.
  const Integer side = R.Height() - 2;
  const Integer left = R.Left + (R.Width() - side) / 2, top = R.Top + (R.Height() - side) / 2;
  DrawSkinPart(DC, TRect{left, top, left + side, top + side}, 442, 0);
}

void TzqBarSkinnedPainter::SubMenuControlPaintMarkSelection(TCustomzqBarControl*, HDC DC, const TRect& R) {
  DrawSkinPart(DC, R, 3, 2);
}

void TzqBarSkinnedPainter::DropDownListBoxDrawBorder(HDC DC, TColor, const TRect& R) { DrawSkinPart(DC, R, 450, 0); }

// ---- application and extra menus ----

TRect TzqBarSkinnedPainter::ApplicationMenuContentButtonOffsets() { return SkinPartContentOffsets(454); }

TRect TzqBarSkinnedPainter::ApplicationMenuGetFrameSizes() { return SkinPartContentOffsets(453); }

void TzqBarSkinnedPainter::ApplicationMenuDrawBackground(TCustomzqBarControl*, TcxCanvas* ACanvas, const TRect& R,
                                                         const TRect& AItemsArea) {
  IzqSkin* skin = GetSkin();
  if (!skin) return;
  HDC dc = ACanvas->Handle();
  HRGN saved = zqBar::SaveClipRegion(dc);
  auto restore = ScopeExit([&] { zqBar::RestoreClipRegion(dc, saved); });
  // The items area is cut out so that the frame does not paint over the items. The skin still
  // receives it as the inner rectangle, to fit the frame around it.
  ExcludeClipRect(dc, AItemsArea.Left, AItemsArea.Top, AItemsArea.Right, AItemsArea.Bottom);
  skin->DrawPartWithInnerRect(dc, R, AItemsArea, 452, 0);
}

void TzqBarSkinnedPainter::ApplicationMenuDrawButton(TzqBarButtonLikeControlDrawParams* P, TRect& R) {
  HDC dc = zqBarSkinnedPainterImpl::DCOf(P);
  if (!dc) return;
  DrawBackground(P->BarItemControl(), dc, R, nullptr, false);
  DrawSkinPart(dc, R, 454, P->DrawSelected ? 2 : 0);
  // Moves R's left edge so that glyph and caption stand centred: a width of 100 and content of 60
  // shift it by 20. Content wider than the button stays at the left. R is a reference, so the
  // caller sees the shift; background and face were drawn before it, over the full width.
  if (auto* app = dynamic_cast<TzqBarApplicationMenuButtonControlDrawParams*>(P))
    if (R.Width() - app->ContentWidth > 0) R.Left += (R.Width() - app->ContentWidth) / 2;
  TRect image;
  DrawGlyph(P->BarItemControl(), dc, R, R, image, P->PaintType, P->ViewStructure, P->ViewSize(),
            !P->ViewStructure.Contains(cpIcon), P->DrawSelected, false, false, false, false, false, false, false);
  DrawButtonLikeControlCaption(P, R, image);
}

TColor TzqBarSkinnedPainter::ExtraMenuButtonTextColor(bool AEnabled, bool ASelected) {
  // Disabled wins over selected. There is no fallback here, so without a source the caller gets
  // clDefault.
  return SkinPartColor(393, !AEnabled ? 1 : ASelected ? 2 : 0);
}

TColor TzqBarSkinnedPainter::ExtraMenuHeaderTextColor() {
  const TColor c = SkinPartColor(394, 0);
  return c == clDefault ? TzqBarOffice11Painter::ExtraMenuHeaderTextColor() : c;
}

Integer TzqBarSkinnedPainter::ExtraMenuPinButtonSize() { return SkinPartOffset(395); }

void TzqBarSkinnedPainter::ExtraMenuControlDrawItemBackground(TCustomzqBarControl* AControl, TcxCanvas* ACanvas,
                                                              const TRect& R) {
  if (!AControl) return;
  HDC dc = ACanvas->Handle();
  HRGN saved = zqBar::SaveClipRegion(dc);
  auto restore = ScopeExit([&] { zqBar::RestoreClipRegion(dc, saved); });
  // The strips below are computed from the whole client area and not from R; this clip keeps the
  // painting inside R.
  IntersectClipRect(dc, R.Left, R.Top, R.Right, R.Bottom);
  const TRect client = AControl->ClientRect();
  DrawSkinPart(dc, TRect{client.Left, client.Top, client.Left + 2, client.Bottom}, 410, 0);
  zqBarSkinnedPainterImpl::FillColor(dc, TRect{client.Left + 2, client.Top, client.Right, client.Bottom},
                                     SkinPartColor(391, 0));
}

void TzqBarSkinnedPainter::ExtraMenuControlDrawBackground(TCustomzqBarControl* AControl, TcxCanvas* ACanvas,
                                                          const TRect& R, HBRUSH, TColor) {
  ExtraMenuControlDrawItemBackground(AControl, ACanvas, R);
}

void TzqBarSkinnedPainter::ExtraMenuControlDrawBeginGroup(TCustomzqBarControl*, TcxCanvas* ACanvas, const TRect& R,
                                                          HBRUSH, bool AHorz) {
  DrawSkinPart(ACanvas->Handle(), R, AHorz ? 396 : 397, 0);
}

void TzqBarSkinnedPainter::ExtraMenuDrawButton(TzqBarButtonLikeControlDrawParams* P, const TRect& R) {
  HDC dc = zqBarSkinnedPainterImpl::DCOf(P);
  if (!dc) return;
  // The row is not lit while the pointer is on the pin, which is part 1 and then lights up by
  // itself in ExtraMenuDrawPinButton.
  DrawSkinPart(dc, R, 392, P->DrawSelected && P->HotPartIndex != 1 ? 2 : 0);
  TRect image;
  DrawGlyph(P->BarItemControl(), dc, R, R, image, P->PaintType, P->ViewStructure, P->ViewSize(),
            !P->ViewStructure.Contains(cpIcon), P->DrawSelected, false, false, false, false, false, false, false);
  // The caption is held to part 0, so that a long text does not run under the pin.
  DrawButtonLikeControlCaption(P, zqBarSkinnedPainterImpl::PartOf(P, 0), image);
  ExtraMenuDrawPinButton(P, zqBarSkinnedPainterImpl::PartOf(P, 1));
}

void TzqBarSkinnedPainter::ExtraMenuDrawPinButton(TzqBarButtonLikeControlDrawParams* P, const TRect& ARect) {
  auto* extra = dynamic_cast<TzqBarExtraMenuButtonControlDrawParams*>(P);
  const bool pinned = extra && extra->Pin;
  const bool hot = P->DrawSelected && P->HotPartIndex == 1;
  // Two independent conditions give four states: 0 and 2 for a loose pin, idle and hot, and 6 and
  // 7 for a pinned one. Parameters of another type count as not pinned.
  DrawSkinPart(zqBarSkinnedPainterImpl::DCOf(P), ARect, 395, hot ? (pinned ? 7 : 2) : (pinned ? 6 : 0));
}

// ---- edits ----

void TzqBarSkinnedPainter::EditGetRealLookAndFeel(TzqBarManager* ABarManager, TcxLookAndFeel* ALookAndFeel) {
  // Native style goes off first: the native style asked for below for an
  // unnamed source with visual styles must be the one that stays.
  ALookAndFeel->SetNativeStyle(false);
  IzqSkin* skin = GetSkin();
  ALookAndFeel->SetSkinName(skin ? skin->GetSkinName() : String());
  // A named skin needs no further style. Otherwise the native style is used where the manager
  // reports themes, and the rule of TzqBarPainter where it does not or where there is no manager.
  if (IsNamedSkin()) return;
  if (ABarManager && ABarManager->ThemeAvailable())
    ALookAndFeel->SetStyle(lfsNative);
  else
    TzqBarPainter::EditGetRealLookAndFeel(ABarManager, ALookAndFeel);
}

TColor TzqBarSkinnedPainter::EditGetBkColor(TzqBarItemControlDrawParams* ADrawParams) {
  // Uses the state of the edit itself, so the colour follows focus, hot tracking and the open
  // list. For a named skin it also fills the buttons, see EditButtonDrawBackground.
  const TColor c = SkinPartColor(9, EditPartState(ADrawParams, 0));
  return c == clDefault ? TzqBarOffice11Painter::EditGetBkColor(ADrawParams) : c;
}

TColor TzqBarSkinnedPainter::EditGetEnabledTextColor() {
  const TColor c = SkinPartColor(17, 0);
  return c == clDefault ? TzqBarOffice11Painter::EditGetEnabledTextColor() : c;
}

TColor TzqBarSkinnedPainter::EditGetDisabledTextColor() {
  const TColor c = SkinPartColor(17, 1);
  return c == clDefault ? TzqBarOffice11Painter::EditGetDisabledTextColor() : c;
}

void TzqBarSkinnedPainter::EditControlDrawBackground(TzqBarEditLikeControlDrawParams* P) {
  HDC dc = zqBarSkinnedPainterImpl::DCOf(P);
  TzqBarItemControl* control = P->BarItemControl();
  if (!dc || !control) return;
  HRGN saved = zqBar::SaveClipRegion(dc);
  auto restore = ScopeExit([&] { zqBar::RestoreClipRegion(dc, saved); });
  if (auto* edit = dynamic_cast<TzqBarCustomEditControl*>(control)) {
    const TRect o = EditControlBorderOffsets(P->PaintType);
    TRect e{};
    edit->GetEditRect(e);
    // Leaves out the inside of the edit, within its border, so its content is not erased while the
    // rest of the item is filled. Controls that are not custom edits are filled completely.
    ExcludeClipRect(dc, e.Left + o.Left, e.Top + o.Top, e.Right - o.Right, e.Bottom - o.Bottom);
  }
  DrawBackground(control, dc, control->GetItemBounds(), nullptr, false);
}

// R shrinks by one pixel even when no frame is drawn, so a transparent edit and a framed one place
// their content alike.
void TzqBarSkinnedPainter::EditControlDrawBorder(TzqBarEditLikeControlDrawParams* P, TRect& R) {
  if (!P->IsTransparent)
    zqBarSkinnedPainterImpl::FrameColor(zqBarSkinnedPainterImpl::DCOf(P), R, SkinPartColor(10, EditPartState(P, 0)));
  R = TRect{R.Left + 1, R.Top + 1, R.Right - 1, R.Bottom - 1};
}

void TzqBarSkinnedPainter::EditControlDrawSelectionFrame(TzqBarEditLikeControlDrawParams* P, const TRect& R) {
  HDC dc = zqBarSkinnedPainterImpl::DCOf(P);
  TzqBarItemControl* control = P->BarItemControl();
  if (!dc) return;
  HRGN saved = zqBar::SaveClipRegion(dc);
  auto restore = ScopeExit([&] { zqBar::RestoreClipRegion(dc, saved); });
  TRect edit{};
  if (auto* e = dynamic_cast<TzqBarCustomEditControl*>(control)) {
    e->GetEditRect(edit);
    const TRect o = EditControlBorderOffsets(P->PaintType);
    // The selection part is drawn over the whole of R; cutting out the edit's inside leaves it as
    // a frame around the text.
    ExcludeClipRect(dc, edit.Left + o.Left, edit.Top + o.Top, edit.Right - o.Right, edit.Bottom - o.Bottom);
  }
  const Integer state = P->Enabled ? 3 : 8;
  DrawSkinPart(dc, R, 3, state);
  // A one-pixel line at the edit's left edge, one pixel short at both ends. For controls without
  // an edit the rectangle is still empty and the line is left out.
  if (!zqBarSkinnedPainterImpl::SkinIsEmpty(edit))
    zqBarSkinnedPainterImpl::FillColor(dc, TRect{edit.Left, edit.Top + 1, edit.Left + 1, edit.Bottom - 1},
                                       SkinPartColor(425, state));
}

void TzqBarSkinnedPainter::EditButtonDrawBorder(TzqBarItemControlDrawParams* P, Integer AState, TRect& ADrawRect,
                                                TRect& AContentRect) {
  const TRect o = EditControlBorderOffsets(P->PaintType);
  // Set before the early return below, because DrawEditButton places its glyph in this rectangle
  // in every case.
  AContentRect =
      TRect{ADrawRect.Left + o.Left, ADrawRect.Top + o.Top, ADrawRect.Right - o.Right, ADrawRect.Bottom - o.Bottom};
  // Only an unnamed source in states 2 to 7 gets a frame. In the other cases ADrawRect stays as it
  // was, and the background then fills the whole button.
  if (IsNamedSkin() || AState < 2 || AState > 7) return;
  HDC dc = zqBarSkinnedPainterImpl::DCOf(P);
  if (!dc) return;
  HRGN saved = zqBar::SaveClipRegion(dc);
  auto restore = ScopeExit([&] { zqBar::RestoreClipRegion(dc, saved); });
  if (TzqBarItemControl* control = P->BarItemControl()) {
    // The frame is held to the item's bounds as well as to the button, in case the button reaches
    // beyond its item.
    const TRect b = control->GetItemBounds();
    IntersectClipRect(dc, b.Left, b.Top, b.Right, b.Bottom);
  }
  IntersectClipRect(dc, ADrawRect.Left, ADrawRect.Top, ADrawRect.Right, ADrawRect.Bottom);
  zqBarSkinnedPainterImpl::FrameColor(dc, ADrawRect, SkinPartColor(12, AState));
  // Moves the caller's rectangle inside the frame, so the background that follows does not paint
  // over it.
  ADrawRect = AContentRect;
}

void TzqBarSkinnedPainter::EditButtonDrawBackground(TzqBarItemControlDrawParams* P, Integer AState, const TRect& ARect,
                                                    HBRUSH) {
  // With a named skin the button stands on the plain edit colour, and its own look comes from the
  // part DrawEditButton draws afterwards.
  if (IsNamedSkin())
    zqBarSkinnedPainterImpl::FillColor(zqBarSkinnedPainterImpl::DCOf(P), ARect, EditGetBkColor(P));
  else
    DrawSkinPart(zqBarSkinnedPainterImpl::DCOf(P), ARect, 11, AState);
}

void TzqBarSkinnedPainter::DrawEditButton(TzqBarItemControlDrawParams* P, const TRect& R, Integer APartIndex) {
  const Integer s = EditPartState(P, APartIndex);
  TRect r = R, content;
  // The border must come first: it may shrink r for the background and it fills in content for the
  // glyph.
  EditButtonDrawBorder(P, s, r, content);
  EditButtonDrawBackground(P, s, r, nullptr);
  // A named skin has complete parts for both buttons; otherwise a plain arrow or an ellipsis is
  // drawn into the content rectangle.
  if (IsNamedSkin()) {
    DrawSkinPart(zqBarSkinnedPainterImpl::DCOf(P), content, APartIndex == 3 ? 13 : 14, s);
  } else if (APartIndex == 3) {
    DrawArrow(zqBarSkinnedPainterImpl::DCOf(P), content, s);
  } else {
    DrawEllipsis(P, content);
  }
}

void TzqBarSkinnedPainter::ComboControlDrawArrowButton(TzqBarItemControlDrawParams* P, const TRect& R, bool) {
  DrawEditButton(P, R, 3);
}

void TzqBarSkinnedPainter::ColorComboDrawCustomButton(TzqBarColorComboControlDrawParams* P, const TRect& R) {
  DrawEditButton(P, R, 4);
}

Integer TzqBarSkinnedPainter::GetCustomColorButtonWidth(TzqBarPaintType APaintType, const TRect& ARect) {
  return IsNamedSkin() ? 19 : TzqBarOffice11Painter::GetCustomColorButtonWidth(APaintType, ARect);
}

Integer TzqBarSkinnedPainter::ComboBoxArrowWidth(TCustomzqBarControl*, Integer cX) {
  return IsNamedSkin() ? 19 : cX + 8;
}

// ---- spin edits ----

void TzqBarSkinnedPainter::CalculateSpinEditParts(TzqBarSpinEditDrawParams* P, std::vector<TRect>& AParts,
                                                  const TRect& R) {
  // Takes the layout of TzqBarFlatPainter directly, past TzqBarOffice11Painter. The lines below
  // need it to fill AParts up to index 2 and to the up button.
  TzqBarFlatPainter::CalculateSpinEditParts(P, AParts, R);
  TRect& up = AParts[SpinEditUpButtonIndex];
  if (up.Height() > 0) {
    // up refers into AParts, so this changes the stored part. The up button gives up its last row,
    // and part 2 is made to end where the up button begins. An up button without height leaves the
    // layout alone.
    --up.Bottom;
    AParts[2].Right = up.Left;
  }
}

Integer TzqBarSkinnedPainter::GetSpinEditButtonWidth(TzqBarPaintType APaintType, const TRect& ARect) {
  if (IsNamedSkin()) return 17;
  const TRect i = GetSpinEditButtonIndents(APaintType);
  // Based on half the height at a ratio of 8 to 5, in integer steps: a height of 21 gives 10 * 8 /
  // 5 = 16, and with indents of 1 on each side the width is 16 - 2 + 1 = 15.
  return (ARect.Height() / 2) * 8 / 5 - i.Left - i.Right + 1;
}

TRect TzqBarSkinnedPainter::GetSpinEditButtonBounds(TzqBarSpinEditDrawParams* P, const TRect& ARect,
                                                    Integer AButtonIndex) {
  return TzqBarOffice11Painter::GetSpinEditButtonBounds(P, zqBarSkinnedPainterImpl::Inflated(ARect, -1), AButtonIndex);
}

// Gives the lower edge of an up arrow and the upper edge of a down arrow. For R = 0,0,16,10 and an
// arrow of 5 by 3, x is 8 - 2 = 6 and d is 5 - 1 = 4, so y is 6 for up and 3 for down.
TPoint TzqBarSkinnedPainter::GetSpinEditArrowPos(TzqBarSpinEditDrawParams* P, const TRect& R, Integer AButtonIndex) {
  const TSize arrow = P->ArrowSize;
  const Integer x = R.Left + R.Width() / 2 - arrow.cx / 2;
  const Integer d = R.Height() / 2 - arrow.cy / 2;
  return TPoint{x, AButtonIndex == SpinEditUpButtonIndex ? R.Bottom - d : R.Top + d - 1};
}

void TzqBarSkinnedPainter::SpinEditControlDrawButton(TzqBarSpinEditDrawParams* P, const TRect& R0,
                                                     Integer AButtonIndex) {
  const Integer s = SpinButtonState(P, AButtonIndex);
  TRect r = R0;
  const TRect a = zqBarSkinnedPainterImpl::Inflated(R0, -1);
  if (!IsNamedSkin()) {
    // A quiet button's face runs on into the other one; a lit one is framed.
    if (s == 0 || s == 1 || s == 3 || s == 8) {
      if (AButtonIndex == SpinEditUpButtonIndex)
        ++r.Bottom;
      else
        --r.Top;
    } else {
      // The frame is drawn on the full button before r shrinks, so the background filled
      // afterwards stays inside it.
      zqBarSkinnedPainterImpl::FrameColor(zqBarSkinnedPainterImpl::DCOf(P), r, SkinPartColor(12, s));
    }
    // For a quiet button this takes back the row added above on the inner side: an up button from
    // 0 to 10 grows to 11 and ends at 10, so its face reaches the seam. A lit one ends at 9,
    // inside its frame.
    r = zqBarSkinnedPainterImpl::Inflated(r, -1);
  }
  EditButtonDrawBackground(P, s, r, nullptr);
  if (IsNamedSkin()) {
    DrawSkinPart(zqBarSkinnedPainterImpl::DCOf(P), r, AButtonIndex == SpinEditUpButtonIndex ? 16 : 15, s);
    return;
  }
  SpinEditControlDrawArrow(P, GetSpinEditArrowPos(P, a, AButtonIndex), AButtonIndex);
}

void TzqBarSkinnedPainter::SpinEditControlDrawArrow(TzqBarSpinEditDrawParams* P, const TPoint&, Integer AButtonIndex) {
  if (!P->Canvas) return;
  const TcxArrowDirection direction = AButtonIndex == SpinEditUpButtonIndex ? adUp : adDown;
  TPoint points[3];
  // The arrow is placed from the laid-out part of the button; the position passed in is not used.
  CalculateArrowPoints(zqBarSkinnedPainterImpl::PartOf(P, AButtonIndex), P->ArrowSize.cy, direction, points);
  P->Canvas->SaveClipRegion();
  // The clip region becomes the triangle itself, so a rectangular part drawn through it appears as
  // an arrow.
  SetArrowRegion(P->Canvas, direction, points, roSet);
  DrawSkinPart(P->Canvas->Handle(), GetArrowRectByPoints(points, direction), 360, 0);
  P->Canvas->RestoreClipRegion();
  // Must follow the restore, which would otherwise undo it. With the triangle taken out of the
  // clip region, later painting on this canvas leaves the arrow standing.
  SetArrowRegion(P->Canvas, direction, points, roSubtract);
}

void TzqBarSkinnedPainter::SpinEditControlDrawButtonsAdjacentZone(TzqBarSpinEditDrawParams* P, const TRect& R) {
  if (!IsNamedSkin()) SpinEditControlDrawButtonsExternalFrame(P, R);
}

void TzqBarSkinnedPainter::SpinEditControlDrawButtonsExternalFrame(TzqBarSpinEditDrawParams* P, const TRect& ARect) {
  const Integer hot = P->HotPartIndex;
  // The same four values as in SpinButtonState. A quiet frame takes the edit's background colour,
  // so it does not stand out; a lit one takes the frame colour of the buttons.
  const bool quiet = hot == -1 || hot == 1 || hot == 2 || hot == 100;
  zqBarSkinnedPainterImpl::FrameColor(
      zqBarSkinnedPainterImpl::DCOf(P), ARect,
      quiet ? SkinPartColor(9, EditPartState(P, 0) == 1 ? 1 : 0) : SkinPartColor(12, 3));
}

// ---- progress, static items, separators, screen tips ----

void TzqBarSkinnedPainter::ProgressControlDrawBackground(TzqBarProgressControlDrawParams* P, TRect& R) {
  // The base class goes first and may change R; the skin part is then drawn over the result.
  // Finally R shrinks by 2 on each side, which leaves the caller the area to fill with progress.
  TzqBarOffice11Painter::ProgressControlDrawBackground(P, R);
  DrawSkinPart(zqBarSkinnedPainterImpl::DCOf(P), R, 32, 0);
  R = zqBarSkinnedPainterImpl::Inflated(R, -2);
}

void TzqBarSkinnedPainter::ProgressControlFillContent(TzqBarProgressControlDrawParams* P, const TRect& R, HBRUSH) {
  DrawSkinPart(zqBarSkinnedPainterImpl::DCOf(P), R, 30, 0);
}

void TzqBarSkinnedPainter::ProgressControlFillDiscreteContent(TzqBarProgressControlDrawParams* P, const TRect& R,
                                                              HBRUSH) {
  DrawSkinPart(zqBarSkinnedPainterImpl::DCOf(P), R, 31, 0);
}

void TzqBarSkinnedPainter::InPlaceSubItemControlDrawBackground(TzqBarItemControlDrawParams* P, const TRect& R) {
  // A selected row shares the highlight of ordinary menu items, while an idle one is filled with
  // the part that menus use for their icon band.
  if (P->DrawSelected)
    DrawItemBackgroundInSubMenu(P, R);
  else
    DrawSkinPart(zqBarSkinnedPainterImpl::DCOf(P), R, 380, 0);
}

void TzqBarSkinnedPainter::DrawStaticBorder(TzqBarStaticLikeControlDrawParams* P, TRect& R) {
  // Without a border R is left as it is; any other style gets the same one-pixel frame, and R
  // moves in by one pixel.
  if (P->BorderStyle == sbsNone) return;
  zqBarSkinnedPainterImpl::FrameColor(zqBarSkinnedPainterImpl::DCOf(P), R, SkinPartColor(10, 0));
  R = zqBarSkinnedPainterImpl::Inflated(R, -1);
}

void TzqBarSkinnedPainter::DrawSeparatorGlyphAndCaption(TzqBarSeparatorControlDrawParams* P, const TRect& R) {
  HDC dc = zqBarSkinnedPainterImpl::DCOf(P);
  if (!dc) return;
  DrawSkinPart(dc, R, 20, 0);
  TRect text = R;
  // The background covers the full width, and just the text is indented. The alignment codes below
  // are 0 left, 1 centred, 2 right, as in the button captions.
  text.Left += SeparatorControlGetIndents(P, iatCaption).Left;
  const Integer alignment = P->Alignment == taRightJustify ? 2 : P->Alignment == taCenter ? 1 : 0;
  DrawItemText(P->BarItemControl(), dc, P->Caption, text, alignment, P->Enabled, false, P->PaintType == ptVert, true,
               false, DT_SINGLELINE);
}

void TzqBarSkinnedPainter::DrawSeparatorControlLine(TcxCanvas* ACanvas, const TRect& R) {
  DrawSkinPart(ACanvas->Handle(), R, 21, 0);
}

// The thickness comes from the source, so without one the separator takes up no room.
Integer TzqBarSkinnedPainter::SeparatorControlSeparatorSize() { return SkinPartOffset(21); }

TColor TzqBarSkinnedPainter::DateNavigatorHeaderColor() {
  const TColor c = SkinPartColor(19, 0);
  return c == clDefault ? TzqBarOffice11Painter::DateNavigatorHeaderColor() : c;
}

TColor TzqBarSkinnedPainter::ScreenTipGetDescriptionTextColor() {
  const TColor c = SkinPartColor(43, 0);
  return c == clDefault ? TzqBarOffice11Painter::ScreenTipGetDescriptionTextColor() : c;
}

TColor TzqBarSkinnedPainter::ScreenTipGetTitleTextColor() {
  const TColor c = SkinPartColor(42, 0);
  return c == clDefault ? TzqBarOffice11Painter::ScreenTipGetTitleTextColor() : c;
}

void TzqBarSkinnedPainter::ScreenTipDrawBackground(TcxCanvas* ACanvas, const TRect& R) {
  DrawSkinPart(ACanvas->Handle(), R, 40, 0);
}

void TzqBarSkinnedPainter::ScreenTipDrawFooterLine(TcxCanvas* ACanvas, const TRect& R) {
  HDC dc = ACanvas->Handle();
  // Two rows, a coloured one and a white one below it, make the line look engraved. Without a skin
  // colour the first row is skipped and the white one is still drawn.
  zqBarSkinnedPainterImpl::FillColor(dc, TRect{R.Left, R.Top, R.Right, R.Top + 1}, SkinPartColor(41, 0));
  zqBarSkinnedPainterImpl::FillColor(dc, TRect{R.Left, R.Top + 1, R.Right, R.Top + 2}, TColor(0x00FFFFFF));
}
