// Where the spin buttons stand and how they are drawn in each look and feel.

#include <algorithm>

#include "platform/WinGdi.h"
#include "platform/WinUser.h"
#include "ui/controls/cxSpinEdit.h"
#include "ui/editors/cxEditUtils.h"
#include "ui/foundation/cxGeometry.h"
#include "ui/skins/zqThemeManager.h"
#include "ui/uxtheme/zqUxTheme.h"
#include "ui/foundation/zqCore.h"
#include "core/NumConv.h"

// Works out where the spin buttons go and paints them themed, skinned or flat.
// CalculateButtonBounds places all buttons at once through a TSpinPlacer, CheckButtonsOnly
// realigns them and sets the delimiter line, and Calculate settles the state each is drawn in. The
// results are kept in TcxSpinEditViewInfo, whose drawing methods read them without going back to
// the properties. Positions in ButtonsInfo double as button indexes: backward, forward, then the
// fast pair. A NativeState of 0 marks a button that the theme does not draw.
QV_CLASS_IMPL(TcxSpinEditViewData, TcxCustomTextEditViewData)
QV_CLASS_IMPL(TcxSpinEditViewInfo, TcxCustomTextEditViewInfo)

namespace cxSpinEditView {

bool SpinRectEmpty(const TRect& R) { return R.Right <= R.Left || R.Bottom <= R.Top; }

// Rectangles that do not meet give a zero rectangle, not one with a negative size.
TRect SpinIntersect(const TRect& A, const TRect& B) {
  TRect r{std::max(A.Left, B.Left), std::max(A.Top, B.Top), std::min(A.Right, B.Right), std::min(A.Bottom, B.Bottom)};
  return SpinRectEmpty(r) ? TRect{} : r;
}

// The height of an up arrow that fits the box.
Integer ArrowHeightFor(Integer AWidth, Integer AHeight) {
  // The arrow's base is made odd so that its tip falls on one pixel, and each row is two pixels
  // shorter than the last. A box of 10 by 9 gives (9 - 1) / 2 = 4, raised to 5, and so 3 rows of
  // 5, 3 and 1.
  const Integer m = std::min(AWidth, AHeight);
  Integer width = (m - 1) / 2;
  if (width % 2 == 0) ++width;
  return width / 2 + 1;
}

// The theme state of a button state: disabled, normal, pressed, hot.
Integer NativeStateOf(TcxEditButtonState AState) {
  // Indexed by the enum value, so the order has to follow TcxEditButtonState. No entry is 0, since
  // 0 stands for a button without a theme.
  static const Integer states[] = {4, 1, 3, 2};
  return states[AState];
}

// Sides a hot-flat button draws in its face colour, so that a seam between
// two buttons shows one shadow line.
TcxBorders HotFlatFaceSides(TcxSpinEditButtonsPosition APosition, bool AFast, Integer AButton) {
  // Of two buttons that touch, one gives up its side and the other draws the shadow. At
  // sbpHorzRight the forward button drops its left side, and the backward button's right side is
  // the seam; in a vertical pair the lower button drops its top.
  if (!AFast) {
    if (APosition == sbpHorzRight && AButton == sebForward) return TcxBorders{bLeft};
    if (APosition == sbpVert && AButton == sebBackward) return TcxBorders{bTop};
    return {};
  }
  switch (APosition) {
    case sbpHorzLeftRight:
      if (AButton == sebFastBackward) return TcxBorders{bRight};
      if (AButton == sebFastForward) return TcxBorders{bLeft};
      return {};
    case sbpHorzRight: return AButton == sebFastBackward ? TcxBorders{} : TcxBorders{bLeft};
    case sbpVert:
      if (AButton == sebBackward) return TcxBorders{bLeft, bTop};
      return AButton == sebFastBackward ? TcxBorders{} : TcxBorders{bLeft};
  }
  return {};
}

// Sides a pressed or hot ultra-flat button frames in the highlight colour
// when the editor's border surrounds the buttons.
TcxBorders UltraFlatInnerSides(TcxSpinEditButtonsPosition APosition, bool AFast, Integer AButton, bool AtBorderLeft) {
  // A button that starts at the editor's left border leaves that side out, because the border
  // already stands there.
  const TcxBorders leftRight = AtBorderLeft ? TcxBorders{bRight} : TcxBorders{bLeft, bRight};
  if (!AFast) {
    switch (APosition) {
      case sbpHorzLeftRight: return AButton == sebBackward ? TcxBorders{bRight} : TcxBorders{bLeft};
      case sbpHorzRight: return AButton == sebBackward ? leftRight : TcxBorders{bLeft};
      case sbpVert: {
        TcxBorders sides = AButton == sebBackward ? TcxBorders{bTop} : TcxBorders{bBottom};
        if (!AtBorderLeft) sides += bLeft;
        return sides;
      }
    }
    return {};
  }
  switch (APosition) {
    case sbpHorzLeftRight:
      if (AButton == sebFastBackward) return TcxBorders{bRight};
      if (AButton == sebFastForward) return TcxBorders{bLeft};
      return leftRight;
    case sbpHorzRight: return AButton == sebFastForward ? TcxBorders{bLeft} : leftRight;
    case sbpVert:
      switch (AButton) {
        case sebBackward: return TcxBorders{bLeft, bTop, bRight};
        case sebForward: return TcxBorders{bLeft, bRight, bBottom};
        case sebFastBackward: return leftRight;
        default: return TcxBorders{bLeft};
      }
  }
  return {};
}

TcxArrowDirection ArrowDirectionOf(TcxSpinEditButtonsPosition APosition, Integer AButton) {
  // In the vertical position the plain pair points down and up, but the fast buttons stand beside
  // the pair and still point sideways.
  if (APosition != sbpVert) return AButton == sebBackward || AButton == sebFastBackward ? adLeft : adRight;
  switch (AButton) {
    case sebBackward: return adDown;
    case sebForward: return adUp;
    case sebFastBackward: return adLeft;
    default: return adRight;
  }
}

}  // namespace cxSpinEditView

using namespace cxSpinEditView;

// ---- TcxSpinEditViewData ----

TcxSpinEditPressedState TcxSpinEditViewData::EditorPressedState() {
  // The state of a live editor takes precedence; the copy in PressedState serves view data without
  // one.
  if (auto* spin = dynamic_cast<TcxCustomSpinEdit*>(Edit())) return spin->PressedState();
  return PressedState;
}

bool TcxSpinEditViewData::UsesNativeSpinButtons() {
  return NativeStyle && zqThemeManager::GetThemeHandle(totSpin) != nullptr;
}

bool TcxSpinEditViewData::CanHotTrackButton(Integer) { return !Edit() || EditorPressedState() == epsNone; }

// Relies on the pressed states numbering the buttons from 1 in index order, with 0 for none: a
// held Up key gives state 2, which matches visible index 1. Without an edit no button matches.
bool TcxSpinEditViewData::IsButtonDown(Integer AButtonVisibleIndex) {
  const Integer state = Edit() ? Integer(EditorPressedState()) : 0;
  return AButtonVisibleIndex + 1 == state;
}

// In a vertical pair button 0 shares its column with button 1, so its width must not count a
// second time. CheckButtonsOnly copies the forward button's column to it afterwards.
bool TcxSpinEditViewData::IgnoreButtonWhileStretching(Integer AButtonVisibleIndex) {
  return AButtonVisibleIndex == 0 && Properties()->SpinButtons()->Position() == sbpVert;
}

void TcxSpinEditViewData::Calculate(TcxCanvas* ACanvas, const TRect& ABounds, bool AIsMouseEvent,
                                    TcxCustomEditViewInfo* AViewInfo, TShiftState AShift, TcxMouseButton AButton,
                                    const TPoint& P) {
  TcxCustomTextEditViewData::Calculate(ACanvas, ABounds, AIsMouseEvent, AViewInfo, AShift, AButton, P);
  auto* viewInfo = static_cast<TcxSpinEditViewInfo*>(AViewInfo);
  const bool native = UsesNativeSpinButtons();
  HTHEME theme = native ? zqThemeManager::GetThemeHandle(totSpin) : nullptr;
  const bool keyHeld = Edit() && EditorPressedState() != epsNone;
  if (keyHeld) viewInfo->SelectedButton = -1;
  for (auto& button : viewInfo->ButtonsInfo) {
    TcxEditButtonViewInfoData& d = button->Data;
    // A held spin key turns hot-tracking off.
    if (keyHeld && d.State == ebsSelected) d.State = ebsNormal;
    // Follows the reset of the hot state above, since the transparency query needs the final state
    // along with the part.
    if (native) {
      d.NativeState = NativeStateOf(d.State);
      d.BackgroundPartiallyTransparent =
          zqUxTheme::CallIsThemeBackgroundPartiallyTransparent(theme, d.NativePart, d.NativeState) != 0;
    } else {
      // PaintContent and DrawButtonContent test for this 0: the first then skips the delimiter,
      // and the second draws the arrow itself.
      d.NativeState = 0;
      d.BackgroundPartiallyTransparent = d.UseSkins;
    }
  }
}

void TcxSpinEditViewData::CalculateButtonViewInfo(TcxCanvas* ACanvas, TcxCustomEditViewInfo* AViewInfo,
                                                  Integer AButtonVisibleIndex, TRect& AButtonsRect) {
  TcxCustomTextEditViewData::CalculateButtonViewInfo(ACanvas, AViewInfo, AButtonVisibleIndex, AButtonsRect);
  const Integer index = AViewInfo->ButtonsInfo[AButtonVisibleIndex]->ButtonIndex;
  // Makes DrawButtonContent ask the skin for the left variant of the button.
  if (Properties()->SpinButtons()->Position() == sbpHorzLeftRight && (index == sebBackward || index == sebFastBackward))
    AViewInfo->ButtonsInfo[AButtonVisibleIndex]->Data.LeftAlignment = true;
}

// All buttons are placed together, on the first call (the last button).
namespace {

// Lays the spin buttons out in the buttons' rectangle: from its right end
// inwards, and for the left-right position the backward buttons from its
// left end.
struct TSpinPlacer {
  TcxSpinEditViewInfo* ViewInfo;
  Integer Count;
  TRect R;
  // The span that is still free; FromLeft and FromRight move these edges inwards as buttons are
  // placed.
  Integer Left, Right;

  // Null for an index past the last button, which lets Place ignore a button that does not exist.
  TcxEditButtonViewInfo* At(Integer AIndex) const {
    return AIndex < Count ? ViewInfo->ButtonsInfo[AIndex].get() : nullptr;
  }
  void Place(Integer AIndex, Integer ALeft, Integer ATop, Integer ARight, Integer ABottom) {
    if (TcxEditButtonViewInfo* button = At(AIndex)) button->Bounds = TRect{ALeft, ATop, ARight, ABottom};
  }
  // With Right = 100 and a width of 12 the button takes 88 to 100, and the next one ends at 88.
  void FromRight(Integer AIndex, Integer AWidth) {
    Place(AIndex, Right - AWidth, R.Top, Right, R.Bottom);
    Right -= AWidth;
  }
  void FromLeft(Integer AIndex, Integer AWidth) {
    Place(AIndex, Left, R.Top, Left + AWidth, R.Bottom);
    Left += AWidth;
  }
};

// The widths of the buttons: w of a vertical pair, h of a horizontal
// button, f of a fast button; the delimiter between a native pair.
struct TSpinSizes {
  Integer W, H, F, Delimiter;
};

void PlaceSpinButtons(TSpinPlacer& p, TcxSpinEditButtonsPosition APosition, bool AFast, const TSpinSizes& s) {
  // The order of the calls is the order on screen from the right: fast forward, forward, backward,
  // fast backward. Changing it moves the buttons.
  if (AFast) p.FromRight(sebFastForward, s.F);
  if (APosition == sbpVert) {
    // An odd pixel goes to the lower button: a height of 20 with a delimiter of 1 gives 9 rows
    // above, the delimiter, and 10 rows below.
    const Integer upper = (p.R.Bottom - p.R.Top - s.Delimiter) / 2;
    p.Place(sebForward, p.Right - s.W, p.R.Top, p.Right, p.R.Top + upper);
    p.Place(sebBackward, p.Right - s.W, p.R.Top + upper + s.Delimiter, p.Right, p.R.Bottom);
    p.Right -= s.W;
    if (AFast) p.FromRight(sebFastBackward, s.F);
    return;
  }
  p.FromRight(sebForward, s.H);
  p.Right -= s.Delimiter;
  if (APosition == sbpHorzRight) {
    p.FromRight(sebBackward, s.H);
    if (AFast) p.FromRight(sebFastBackward, s.F);
  } else {
    if (AFast) p.FromLeft(sebFastBackward, s.F);
    p.FromLeft(sebBackward, s.H);
  }
}

// Native buttons beside a delimiter end a pixel higher.
void RaiseAboveDelimiter(TSpinPlacer& p, TcxSpinEditButtonsPosition APosition, bool AFast) {
  auto raise = [&](Integer AIndex) {
    if (TcxEditButtonViewInfo* button = p.At(AIndex)) --button->Bounds.Bottom;
  };
  if (AFast) {
    raise(sebFastBackward);
    raise(sebFastForward);
  }
  if (APosition != sbpVert) raise(sebForward);
  if (APosition == sbpHorzLeftRight) raise(sebBackward);
}

// What of each button shows, and the native part it is drawn as.
void SetSpinButtonParts(TSpinPlacer& p, TcxSpinEditButtonsPosition APosition) {
  for (Integer i = 0; i < p.Count; ++i) {
    TcxEditButtonViewInfo* button = p.At(i);
    button->VisibleBounds = SpinIntersect(button->Bounds, p.R);
    // The fast buttons use the horizontal parts in every position, while the plain pair switches
    // to parts 1 and 2 when it stands vertically.
    const bool horzPart = APosition != sbpVert || i >= sebFastBackward;
    if (i == sebForward)
      button->Data.NativePart = horzPart ? 3 : 1;
    else if (i == sebBackward)
      button->Data.NativePart = horzPart ? 4 : 2;
    else
      button->Data.NativePart = i == sebFastForward ? 3 : 4;
  }
}

}  // namespace

void TcxSpinEditViewData::CalculateButtonBounds(TcxCanvas* ACanvas, TcxCustomEditViewInfo* AViewInfo,
                                                Integer AButtonVisibleIndex, TRect& AButtonsRect) {
  auto* viewInfo = static_cast<TcxSpinEditViewInfo*>(AViewInfo);
  const Integer count = viewInfo->ButtonCount();
  // The layout depends on all buttons together, so the calls for the other buttons do nothing and
  // the last one places the whole set.
  if (AButtonVisibleIndex != count - 1) return;
  TcxSpinEditButtons* settings = Properties()->SpinButtons();
  const TcxSpinEditButtonsPosition position = settings->Position();
  viewInfo->ButtonsPosition = position;
  viewInfo->DelimiterLine[0] = viewInfo->DelimiterLine[1] = TPoint{0, 0};
  const TRect r = AButtonsRect;
  const Integer height = r.Bottom - r.Top;
  auto at = [&](Integer AIndex) -> TcxEditButtonViewInfo* {
    return AIndex < count ? viewInfo->ButtonsInfo[AIndex].get() : nullptr;
  };
  // Buttons that are not placed below keep an empty rectangle instead of one from an earlier
  // layout.
  for (auto& button : viewInfo->ButtonsInfo) button->Bounds = button->VisibleBounds = TRect{};
  if (SpinRectEmpty(r)) return;

  const Integer w = cxEditUtils::CalculateEditButtonWidth(ACanvas, at(count - 1));
  viewInfo->ArrowSize = ArrowHeightFor(w + 2, height / 2 + 2);
  const bool native = UsesNativeSpinButtons();
  const bool skinned = viewInfo->UseSkins && viewInfo->Painter;
  Integer h, f;
  if (native) {
    Integer textHeight = 0;
    if (ACanvas) {
      ACanvas->SetFont(VisibleFont());
      textHeight = ACanvas->TextHeight(u"Zg");
    }
    const TRect client = GetClientExtent(ACanvas, viewInfo), buttons = GetButtonsExtent(ACanvas);
    const Integer total =
        GetEditContentSizeCorrection().cy + textHeight + client.Top + client.Bottom - buttons.Top - buttons.Bottom - 1;
    // Half of the height derived from text and borders, rounded up; a fast button is half as wide
    // again, and MulDiv rounds to the nearest. A total of 17 gives h = 9 and f = 14.
    h = (total + 1) / 2;
    f = MulDiv(h, 3, 2);
  } else if (skinned) {
    const Integer skinHeight = viewInfo->Painter->EditButtonSize().cy;
    // The skin's button height sets the width. A height of 17 with ArrowSize 3 gives h = 8 + 3 =
    // 11 and f = 16 + 1 = 17.
    h = skinHeight / 2 + viewInfo->ArrowSize;
    f = 3 * h / 2 + (skinHeight % 2 != 0 ? 1 : 0);
  } else {
    h = 4 * viewInfo->ArrowSize - 3;
    f = MulDiv(h, 3, 2);
  }
  const bool fast = settings->ShowFastButtons() && count == 4;
  // Native buttons leave a pixel between the pair, which PaintContent fills with the background
  // colour; other buttons and custom-drawn ones touch.
  const Integer delimiter = native && !viewInfo->IsCustomDrawButton(0) ? 1 : 0;
  TSpinPlacer placer{viewInfo, count, r, r.Left, r.Right};
  PlaceSpinButtons(placer, position, fast, {w, h, f, delimiter});
  // Has to come before SetSpinButtonParts, which derives VisibleBounds from the shortened Bounds.
  if (delimiter != 0 && GetVersion6OrLater()) RaiseAboveDelimiter(placer, position, fast);
  SetSpinButtonParts(placer, position);
  // Hands back the space the buttons leave free. The maximum keeps the width from going negative
  // when the buttons need more than there is.
  AButtonsRect.Left = placer.Left;
  AButtonsRect.Right = std::max(placer.Left, placer.Right);
}

bool TcxSpinEditViewData::GetVersion6OrLater() { return zqCore::IsWinVistaOrLater; }

void TcxSpinEditViewData::CheckButtonsOnly(TcxCustomEditViewInfo* AViewInfo, Integer APrevButtonsWidth,
                                           Integer AButtonsWidth) {
  TcxCustomTextEditViewData::CheckButtonsOnly(AViewInfo, APrevButtonsWidth, AButtonsWidth);
  auto* viewInfo = static_cast<TcxSpinEditViewInfo*>(AViewInfo);
  const Integer count = viewInfo->ButtonCount();
  const TcxSpinEditButtonsPosition position = Properties()->SpinButtons()->Position();
  if (position == sbpVert && count >= 2) {
    TRect& backward = viewInfo->ButtonsInfo[sebBackward]->Bounds;
    const TRect& forward = viewInfo->ButtonsInfo[sebForward]->Bounds;
    backward.Left = forward.Left;
    backward.Right = forward.Right;
  }
  // Bounds may have changed since the first layout, so the visible parts are cut again, this time
  // to the editor's border.
  for (auto& button : viewInfo->ButtonsInfo)
    button->VisibleBounds = SpinIntersect(button->Bounds, viewInfo->BorderRect);
  if (!UsesNativeSpinButtons() || count < 2 || viewInfo->IsCustomDrawButton(0)) return;
  const TRect& backward = viewInfo->ButtonsInfo[sebBackward]->Bounds;
  const TRect& forward = viewInfo->ButtonsInfo[sebForward]->Bounds;
  if (position == sbpHorzRight) {
    // Both end points belong to the line, hence Bottom - 1. It runs in the gap right of the
    // backward button, or below the forward button in a vertical pair.
    viewInfo->DelimiterLine[0] = TPoint{backward.Right, backward.Top};
    viewInfo->DelimiterLine[1] = TPoint{backward.Right, backward.Bottom - 1};
  } else if (position == sbpVert) {
    viewInfo->DelimiterLine[0] = TPoint{forward.Left, forward.Bottom};
    viewInfo->DelimiterLine[1] = TPoint{forward.Right - 1, forward.Bottom};
  }
}

// ---- TcxSpinEditViewInfo ----

void TcxSpinEditViewInfo::Assign(TObject* Source) {
  TcxCustomTextEditViewInfo::Assign(Source);
  if (auto* source = dynamic_cast<TcxSpinEditViewInfo*>(Source)) {
    ArrowSize = source->ArrowSize;
    ButtonsPosition = source->ButtonsPosition;
    DelimiterLine[0] = source->DelimiterLine[0];
    DelimiterLine[1] = source->DelimiterLine[1];
  }
}

void TcxSpinEditViewInfo::Offset(Integer DX, Integer DY) {
  TcxCustomTextEditViewInfo::Offset(DX, DY);
  // The points are absolute, so they move with the buttons. Equal points stay equal and go on
  // meaning that there is no line.
  for (TPoint& p : DelimiterLine) {
    p.X += DX;
    p.Y += DY;
  }
}

Integer TcxSpinEditViewInfo::GetPartAt(const TPoint& P) {
  return P.X >= BorderRect.Left && P.X < BorderRect.Right && P.Y >= BorderRect.Top && P.Y < BorderRect.Bottom ? -1 : -2;
}

TRect TcxSpinEditViewInfo::GetPartRect(Integer APart) { return APart == -1 ? BorderRect : TRect{}; }

bool TcxSpinEditViewInfo::HasExternalBorder() {
  // An inplace editor is told by its paint options whether a border surrounds it; a standalone one
  // goes by its own border style.
  return IsInplace ? PaintOptions.Contains(epoHasExternalBorder) : EditBorderStyle != ebsNone;
}

void TcxSpinEditViewInfo::PaintContent(TcxCanvas* ACanvas) {
  TcxCustomTextEditViewInfo::PaintContent(ACanvas);
  if (ButtonCount() == 0 || ButtonsInfo[0]->Data.NativeState == 0 || ButtonsPosition == sbpHorzLeftRight ||
      IsCustomDrawButton(0) || (DelimiterLine[0].X == DelimiterLine[1].X && DelimiterLine[0].Y == DelimiterLine[1].Y))
    return;
  // Turns the inclusive end points into a rectangle that excludes its right and bottom edges: (50,
  // 2) to (50, 18) becomes 50 to 51 across and 2 to 19 down.
  const TRect line{std::min(DelimiterLine[0].X, DelimiterLine[1].X), std::min(DelimiterLine[0].Y, DelimiterLine[1].Y),
                   std::max(DelimiterLine[0].X, DelimiterLine[1].X) + 1,
                   std::max(DelimiterLine[0].Y, DelimiterLine[1].Y) + 1};
  const TRect clipped = SpinIntersect(line, BorderRect);
  if (!SpinRectEmpty(clipped)) cxEditUtils::FillRectByColor(ACanvas, clipped, BackgroundColor());
}

void TcxSpinEditViewInfo::DrawHotFlatButtonBorder(TcxCanvas* ACanvas, TcxEditButtonViewInfo* AButton, TRect& R,
                                                  TColor& ABrushColor, TColor& APenColor) {
  const TcxEditButtonViewInfoData& d = AButton->Data;
  const TcxBorders face = HotFlatFaceSides(ButtonsPosition, ButtonCount() == 4, AButton->ButtonIndex);
  TcxBorders shadow{bLeft, bTop, bRight, bBottom};
  shadow -= face;
  // Each set of sides is drawn on its own copy of R, so both start from the same outer edge
  // whatever DrawBorderSides does to its rectangle.
  TRect outer = R;
  cxEditUtils::DrawBorderSides(ACanvas, outer, shadow, clBtnShadow);
  TRect inner = R;
  cxEditUtils::DrawBorderSides(ACanvas, inner, face, ABrushColor);
  R = cxGeometry::InflateRectBy(R, -1, -1, -1, -1);
  if (d.State == ebsNormal || d.State == ebsDisabled)
    APenColor = clBtnText;
  else if (d.State == ebsSelected && d.Transparent)
    APenColor = clBtnShadow;
  else
    APenColor = clBtnHighlight;
}

void TcxSpinEditViewInfo::DrawUltraFlatButtonBorder(TcxCanvas* ACanvas, TcxEditButtonViewInfo* AButton, TRect& R,
                                                    TRect& AContentRect, TColor&) {
  const TcxEditButtonViewInfoData& d = AButton->Data;
  if (d.State == ebsNormal || d.State == ebsDisabled) {
    if (!Transparent) cxEditUtils::DrawBorderSides(ACanvas, R, cxBordersAll, d.BackgroundColor);
    AContentRect = R;
    return;
  }
  const TColor highlight = cxEditUtils::GetHighlightBorderColor(d.Style == btsOffice11);
  TcxBorders sides = cxBordersAll;
  // With a border around the buttons, just the sides facing other buttons or the text are framed;
  // without one the button needs all four.
  if (HasExternalBorder())
    sides = UltraFlatInnerSides(ButtonsPosition, ButtonCount() == 4, AButton->ButtonIndex,
                                AButton->Bounds.Left == BorderRect.Left);
  cxEditUtils::DrawBorderSides(ACanvas, R, sides, highlight);
  AContentRect = R;
}

void TcxSpinEditViewInfo::DrawThemedButtonBorder(TcxCanvas*, TcxEditButtonViewInfo* AButton, TRect&,
                                                 TRect& AContentRect) {
  // Draws no border; the empty content rectangle makes DrawButtonContent skip its arrow, unless
  // the button is custom drawn.
  AContentRect = IsCustomDrawButton(0) ? AButton->Bounds : TRect{};
}

void TcxSpinEditViewInfo::DrawThemedButtonBackground(TcxCanvas* ACanvas, TcxEditButtonViewInfo* AButton,
                                                     const TRect& R) {
  if (HTHEME theme = zqThemeManager::GetThemeHandle(totSpin))
    zqUxTheme::CallDrawThemeBackground(theme, ACanvas->Handle(), AButton->Data.NativePart, AButton->Data.NativeState, R,
                                       nullptr);
}

void TcxSpinEditViewInfo::DrawButtonContent(TcxCanvas* ACanvas, Integer AButtonVisibleIndex, bool AOffsetContent,
                                            TColor, TColor APenColor, const TRect& AContentRect) {
  TcxEditButtonViewInfo* button = ButtonsInfo[AButtonVisibleIndex].get();
  const TcxEditButtonViewInfoData& d = button->Data;
  const Integer index = button->ButtonIndex;
  if (d.UseSkins && Painter) {
    const bool backward = index == sebBackward || index == sebFastBackward;
    const TcxEditBtnKind kind = ButtonsPosition == sbpVert ? (backward ? cxbkSpinDownBtn : cxbkSpinUpBtn)
                                                           : (backward ? cxbkSpinLeftBtn : cxbkSpinRightBtn);
    // Same index order as in NativeStateOf; a change to TcxEditButtonState affects both tables.
    static const TcxButtonState stateOf[] = {cxbsDisabled, cxbsNormal, cxbsPressed, cxbsHot};
    Painter->DrawEditorButton(ACanvas, button->Bounds, kind, stateOf[d.State], d.LeftAlignment ? cxbpLeft : cxbpRight);
    return;
  }
  if (d.NativeState != 0 || SpinRectEmpty(AContentRect)) return;
  const TcxArrowDirection direction = ArrowDirectionOf(ButtonsPosition, index);
  const bool doubleArrow = index >= sebFastBackward;
  if (d.State == ebsDisabled) {
    // The light copy, one pixel down and right, has to be drawn first so that the shadow arrow
    // covers it and looks engraved.
    cxEditUtils::DrawEditArrow(ACanvas, ArrowSize, cxGeometry::OffsetRectBy(AContentRect, 1, 1), clBtnHighlight, false,
                               doubleArrow, direction);
    cxEditUtils::DrawEditArrow(ACanvas, ArrowSize, AContentRect, clBtnShadow, false, doubleArrow, direction);
  } else {
    cxEditUtils::DrawEditArrow(ACanvas, ArrowSize, AContentRect, APenColor, AOffsetContent, doubleArrow, direction);
  }
}
