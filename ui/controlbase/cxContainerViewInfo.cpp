// What a container refresh calculates (state, border, colours), how the view
// info paints it, the window regions that cut the shadow and the transparent
// border out, and the mirroring of the inner control's native scroll bars.

#include <algorithm>

#include "platform/WinCtrl.h"
#include "platform/WinGdi.h"
#include "platform/WinTheme.h"
#include "platform/WinUser.h"
#include "ui/controlbase/cxContainer.h"
#include "ui/foundation/cxGeometry.h"
#include "ui/controlbase/cxScrollBar.h"
#include "ui/skins/cxDWMApi.h"
#include "ui/skins/zqOffice11.h"
#include "ui/uxtheme/zqUxTheme.h"

namespace {

// Turns a container's state, style and look and feel into a stored set of rectangles, colours and
// flags, then paints and shapes the window from that set. CalculateViewInfo fills FViewInfo;
// painting, the window region and the placing of the inner control read from it, so a refresh has
// to calculate before it does the rest. Several calculating methods read fields written earlier in
// the same pass, which makes the order of steps matter. Separately, SetScrollBarsParameters copies
// range, position and place of the inner control's native scroll bars to the container's own bars
// and has the corner between them repainted.
constexpr int TMT_BORDERCOLOR = 3801, TMT_FILLCOLOR = 3802;

TRect ShrinkByMargins(const TRect& R, const TRect& AMargins) {
  return Rect(R.Left + AMargins.Left, R.Top + AMargins.Top, R.Right - AMargins.Right, R.Bottom - AMargins.Bottom);
}

// Asks the theme for one colour and reports whether it got one. On failure AColor keeps the
// caller's value, so callers set a fallback first: clWindowFrame in PaintContent, the style's own
// colour in GetBackgroundColor.
bool ThemeColor(TzqThemedObjectType AType, int APart, int AState, int AProp, TColor& AColor) {
  HTHEME theme = zqThemeManager::GetThemeHandle(AType);
  COLORREF color = 0;
  if (!theme || !zqUxTheme::IsUxThemeModuleLoaded() ||
      zqUxTheme::CallGetThemeColor(theme, APart, AState, AProp, &color) != S_OK)
    return false;
  AColor = TColor(color);
  return true;
}

}  // namespace

QV_CLASS_IMPL(TcxContainerViewInfo, TObject)

// ---- TcxContainerViewInfo ----------------------------------------------------------------

void TcxContainerViewInfo::Assign(TObject* Source) {
  // Takes over the client rectangle alone; border, state and colours stay as this object's own
  // calculation left them. A null source or one of another class is ignored.
  if (auto* source = dynamic_cast<TcxContainerViewInfo*>(Source)) ClientRect = source->ClientRect;
}

// Hands back a newly allocated region, which the caller owns, without comparing the two view
// infos.
TcxRegion* TcxContainerViewInfo::GetUpdateRegion(TcxContainerViewInfo*) { return new TcxRegion; }

void TcxContainerViewInfo::Offset(Integer DX, Integer DY) {
  BorderRect = cxGeometry::OffsetRectBy(BorderRect, DX, DY);
  Bounds = cxGeometry::OffsetRectBy(Bounds, DX, DY);
  ClientRect = cxGeometry::OffsetRectBy(ClientRect, DX, DY);
}

void TcxContainerViewInfo::UpdateStyle(TcxContainerStyle* AStyle) {
  TcxLookAndFeel* lookAndFeel = AStyle->LookAndFeel();
  Painter = lookAndFeel->Painter();
  UseSkins = lookAndFeel->SkinPainter() != nullptr;
}

void TcxContainerViewInfo::DrawBorder(TcxCanvas* ACanvas, TRect& R) {
  if (Painter) Painter->DrawContainerBorder(ACanvas, R, BorderStyle, BorderWidth, BorderColor, Edges);
}

// A native-style container fills the theme's content area and puts a one-colour frame around it.
// Otherwise the frame is worked out from BorderRect, drawn by the painter, and the inside is
// filled last.
void TcxContainerViewInfo::PaintContent(TcxCanvas* ACanvas) {
  if (NativeStyle) {
    if (BorderStyle == cbsNone) {
      ACanvas->FillRect(Bounds, FBackgroundColor);
      return;
    }
    // Starts as the whole of Bounds, so when the theme gives no content rectangle the background
    // covers everything and no area is left for the frame.
    TRect content = Bounds;
    HTHEME theme = zqThemeManager::GetThemeHandle(ThemedObjectType);
    RECT c{};
    const RECT bounds{Bounds.Left, Bounds.Top, Bounds.Right, Bounds.Bottom};
    if (theme && zqUxTheme::IsUxThemeModuleLoaded() &&
        zqUxTheme::CallGetThemeBackgroundContentRect(theme, ACanvas->Handle(), 1, NativeState, bounds, &c) == S_OK)
      content = Rect(c.Left, c.Top, c.Right, c.Bottom);
    ACanvas->FillRect(content, FBackgroundColor);
    TColor borderColor = clWindowFrame;
    if (cxDWMApi::IsDwmCompositionActive()) {
      ThemeColor(totListBox, 3, 1, TMT_BORDERCOLOR, borderColor);
    } else {
      ThemeColor(totComboBox, 1, 1, TMT_BORDERCOLOR, borderColor);
    }
    // Fills the ring between the two rectangles and leaves the background painted above alone.
    // Bounds 0,0,100,20 with content 2,2,98,18 gives a frame two pixels wide.
    cxContainer::FillRectExcept(ACanvas->Handle(), Bounds, content, borderColor);
    return;
  }
  // R grows from BorderRect out to the frame's outer edge. Right and bottom take two steps: before
  // the shadow just for edges that are shown, so the shadow lies against the visible frame, and
  // after it for missing edges too, because DrawBorder gets the full rectangle together with
  // Edges. With BorderRect 2,2,98,18, width 2 and no right edge, the shadow is painted for
  // 0,0,98,20 and the border for 0,0,100,20.
  TRect R = BorderRect;
  R.Left -= BorderWidth;
  R.Top -= BorderWidth;
  if (Edges.Contains(bRight)) R.Right += BorderWidth;
  if (Edges.Contains(bBottom)) R.Bottom += BorderWidth;
  if (Shadow) cxContainer::PaintContainerShadow(ACanvas, R);
  if (!Edges.Contains(bRight)) R.Right += BorderWidth;
  if (!Edges.Contains(bBottom)) R.Bottom += BorderWidth;
  DrawBorder(ACanvas, R);
  ACanvas->FillRect(BorderRect, FBackgroundColor);
}

// ---- calculation -------------------------------------------------------------------------

void TcxContainer::CalculateContainerState(const TPoint& P, bool AIsHotTrackAllowed) {
  // The hot test reads shadow, edges and border style from the view info through GetVisibleBounds,
  // so it works with the values of the previous pass until the border style is replaced at the end
  // of this method.
  TcxContainerViewInfo* vi = FViewInfo.get();
  if (!Enabled()) {
    vi->ContainerState = {csDisabled};
  } else if (IsDesigning()) {
    vi->ContainerState = {csNormal};
  } else {
    vi->ContainerState = Focused() ? TcxContainerState{csActive} : TcxContainerState{csNormal};
  }
  // csHotTrack joins the base state rather than replacing it: a focused container under the mouse
  // holds both csActive and csHotTrack.
  if (AIsHotTrackAllowed && cxGeometry::IsPointInRect(GetVisibleBounds(), P.X, P.Y))
    vi->ContainerState.Include(csHotTrack);
  TcxContainerStyle* active = GetActiveStyle();
  if (!active->HotTrack()) {
    vi->HotState = chsNoHotTrack;
  } else if (vi->ContainerState.Contains(csActive) || vi->ContainerState.Contains(csHotTrack)) {
    vi->HotState = chsSelected;
  } else {
    vi->HotState = chsNormal;
  }
  if (vi->NativeStyle) {
    vi->BorderStyle = Style()->BorderStyle();
  } else {
    vi->BorderStyle = active->BorderStyle();
    // Both styles are measured and drawn as a single line. GetBorderColor therefore has to ask the
    // style, not the view info, to recognise them.
    if (vi->BorderStyle == cbsUltraFlat || vi->BorderStyle == cbsOffice11) vi->BorderStyle = cbsSingle;
  }
}

// NativeStyle comes first because the state calculation reads it. The state in turn precedes the
// theme state, the extents and the colours, which all depend on it.
void TcxContainer::CalculateViewInfo(const TPoint& P, bool AIsHotTrackAllowed) {
  TcxContainerViewInfo* vi = FViewInfo.get();
  vi->NativeStyle = IsNativeStyle();
  vi->UpdateStyle(Style());
  // Taken before the state calculation replaces BorderStyle. The first hot test used the old
  // border, so a narrower result calls for a second run with the new width in place.
  const Integer previousWidth = cxContainer::GetStandardContainerBorderWidth(vi->BorderStyle);
  CalculateContainerState(P, AIsHotTrackAllowed);
  // A thinner border makes the visible bounds larger: the hot test again.
  if (!vi->NativeStyle && cxContainer::GetStandardContainerBorderWidth(vi->BorderStyle) < previousWidth)
    CalculateContainerState(P, AIsHotTrackAllowed);
  if (vi->NativeStyle) {
    // These three sit between two dependencies: GetThemeBackgroundState looks for csHotTrack in
    // the finished container state, and GetBackgroundColor below uses the results.
    vi->ThemedObjectType = GetThemedObjectType();
    vi->NativePart = GetThemeBackgroundPart();
    vi->NativeState = GetThemeBackgroundState();
  }
  vi->Bounds = Rect(0, 0, Width(), Height());
  vi->BorderRect = ShrinkByMargins(vi->Bounds, GetBorderExtent());
  vi->ClientRect = vi->BorderRect;
  // The drawn width comes from the painter when there is one, while GetBorderExtent reserves room
  // by the standard widths.
  vi->BorderWidth = vi->Painter ? vi->Painter->GetContainerBorderWidth(vi->BorderStyle)
                                : cxContainer::GetStandardContainerBorderWidth(vi->BorderStyle);
  TcxContainerStyle* active = GetActiveStyle();
  vi->Edges = active->Edges();
  vi->Shadow = HasShadow();
  vi->BorderColor = GetBorderColor();
  vi->BackgroundColor(GetBackgroundColor());
}

// The result holds four distances, not a rectangle; ShrinkByMargins takes them off the bounds. A
// transparent border reserves the maximum width on the four sides whatever the border style, so a
// change of border does not move the content. Otherwise the shown edges count: width 1 without a
// left edge gives 0,1,1,1. A shadow widens the right and bottom margins.
TRect TcxContainer::GetBorderExtent() {
  constexpr Integer m = cxContainer::cxContainerMaxBorderWidth;
  TcxContainerStyle* active = GetActiveStyle();
  const bool native = IsNativeStyle();
  TRect result;
  if (active->TransparentBorder()) {
    result = Rect(m, m, m, m);
  } else if (!active->HasBorder() || (native && Style()->BorderStyle() == cbsNone)) {
    result = Rect(0, 0, 0, 0);
  } else if (native) {
    result = Rect(m, m, m, m);
  } else {
    const Integer w = cxContainer::GetStandardContainerBorderWidth(FViewInfo->BorderStyle);
    const TcxBorders edges = active->Edges();
    result = Rect(edges.Contains(bLeft) ? w : 0, edges.Contains(bTop) ? w : 0, edges.Contains(bRight) ? w : 0,
                  edges.Contains(bBottom) ? w : 0);
  }
  if (HasShadow()) {
    result.Right += cxContainer::cxContainerShadowWidth;
    result.Bottom += cxContainer::cxContainerShadowWidth;
  }
  return result;
}

// The part of the window that counts for hot tracking. An inplace container uses its whole window;
// otherwise the shadow strip comes off, then the transparent margin outside the drawn border. If
// the maximum width were 2 and the border 1, w - m would be -1 and each side would move in by one
// pixel before missing edges are considered.
TRect TcxContainer::GetVisibleBounds() {
  constexpr Integer m = cxContainer::cxContainerMaxBorderWidth;
  TRect R = Rect(0, 0, Width(), Height());
  if (IsInplace()) return R;
  if (FViewInfo->Shadow) {
    R.Right -= cxContainer::cxContainerShadowWidth;
    R.Bottom -= cxContainer::cxContainerShadowWidth;
  }
  TcxContainerStyle* style = Style();
  if (style->HasBorder()) {
    if (FViewInfo->NativeStyle) {
      if (style->TransparentBorder() && style->BorderStyle() == cbsNone)
        R = cxGeometry::InflateRectBy(R, -m, -m, -m, -m);
    } else if (style->TransparentBorder()) {
      const Integer w = cxContainer::GetStandardContainerBorderWidth(FViewInfo->BorderStyle);
      R = cxGeometry::InflateRectBy(R, w - m, w - m, w - m, w - m);
      R = cxContainer::ShrinkRectOnMissingEdges(R, w, FViewInfo->Edges);
    }
  } else if (style->TransparentBorder()) {
    R = cxGeometry::InflateRectBy(R, -m, -m, -m, -m);
  }
  // Margins larger than a very low control would turn the rectangle upside down; it collapses to
  // zero height instead.
  if (R.Bottom < R.Top) R = Rect(R.Left, 0, R.Right, 0);
  return R;
}

// Rebuilds the outer edge of the drawn border from the inside: the bounds less the extents, grown
// by the painted width, then pulled back at missing edges. A 100 by 20 window with a border of 1
// and no shadow goes to 1,1,99,19 and back to 0,0,100,20. With a transparent border that reserves
// 2, it goes to 2,2,98,18 and ends at 1,1,99,19.
TRect TcxContainer::GetShadowBounds() {
  const Integer w = FViewInfo->Painter ? FViewInfo->Painter->GetContainerBorderWidth(FViewInfo->PaintBorderStyle())
                                       : cxContainer::GetStandardContainerBorderWidth(FViewInfo->PaintBorderStyle());
  TRect R = ShrinkByMargins(FViewInfo->Bounds, GetBorderExtent());
  R = cxGeometry::InflateRectBy(R, w, w, w, w);
  return cxContainer::ShrinkRectOnMissingEdges(R, w, GetActiveStyle()->Edges());
}

bool TcxContainer::HasShadow() { return GetActiveStyle()->Shadow() && !IsNativeStyle(); }

// A native border takes up the reserved margin itself, so for a native container the transparent
// setting counts just when it has no border.
bool TcxContainer::IsTransparentBorderUsed() {
  if (FViewInfo->NativeStyle && FViewInfo->BorderStyle != cbsNone) return false;
  return GetActiveStyle()->TransparentBorder();
}

bool TcxContainer::IsNativeStyle() {
  return cxContainer::ShouldUseThemes(Style()->LookAndFeel()->NativeStyle(), GetThemedObjectType());
}

Integer TcxContainer::GetThemeBackgroundPart() {
  const qvWm::TSystemVersion version = qvWm::SystemVersion();
  return version.Major >= 6 ? 3 : 1;
}

// The first match wins: disabled outranks read-only, read-only outranks focus, and focus outranks
// the mouse. A focused read-only container gives 6.
Integer TcxContainer::GetThemeBackgroundState() {
  if (!Enabled()) return 4;
  if (IsReadOnly()) return 6;
  if (Focused()) return 5;
  if (FViewInfo->ContainerState.Contains(csHotTrack)) return 2;
  return 1;
}

// ---- colours -------------------------------------------------------------------------------

TColor TcxContainer::GetBorderColor() {
  const TcxContainerState state = FViewInfo->ContainerState;
  TcxContainerStyle* active = GetActiveStyle();
  // At design time an enabled container is highlighted without focus. Under a skin this flag is
  // all that is passed on, and the style's border colour is not consulted.
  const bool highlighted =
      state.Contains(csActive) || (state.Contains(csHotTrack) && active->HotTrack()) || (IsDesigning() && Enabled());
  if (TcxCustomLookAndFeelPainter* skin = Style()->LookAndFeel()->SkinPainter())
    return skin->GetContainerBorderColor(highlighted);
  // Read from the style because the view info holds cbsSingle in place of these two. A focused
  // cbsOffice11 container gets the selected border colour, one that is not highlighted gets
  // clBtnShadow.
  const TcxContainerBorderStyle borderStyle = active->BorderStyle();
  if (borderStyle != cbsUltraFlat && borderStyle != cbsOffice11) return active->BorderColor();
  if (!highlighted) return clBtnShadow;
  return borderStyle == cbsOffice11 ? zqOffice11::SelectedBorderColor : clHighlight;
}

bool TcxContainer::IsStyleValueAssigned(TcxContainerStyleValue AValue) {
  return Style()->IsValueAssigned(AValue) || GetActiveStyle()->IsValueAssigned(AValue);
}

// An output left at clDefault means that the skin supplies nothing and the caller keeps its own
// colour. A value assigned in a style wins over the skin, and ParentColor holds back the
// background but not the text.
void TcxContainer::GetSkinDefaultColors(TColor& ABackgroundColor, TColor& ATextColor) {
  ABackgroundColor = clDefault;
  ATextColor = clDefault;
  if (!FViewInfo->UseSkins || !FViewInfo->Painter) return;
  const TcxEditStateColorKind kind = GetEditStateColorKind();
  if (!IsStyleValueAssigned(csvTextColor)) ATextColor = FViewInfo->Painter->DefaultEditorTextColorEx(kind);
  if (!ParentColor() && !IsStyleValueAssigned(csvColor))
    ABackgroundColor = FViewInfo->Painter->DefaultEditorBackgroundColorEx(kind);
}

TcxEditStateColorKind TcxContainer::GetEditStateColorKind() {
  if (!Enabled()) return esckDisabled;
  return Focused() ? esckNormal : esckInactive;
}

// The skin's colour comes first, then the style's. For a disabled native container without an
// assigned colour the theme's fill colour replaces it, and if the theme has none the style's
// colour remains.
TColor TcxContainer::GetBackgroundColor() {
  TColor background, text;
  GetSkinDefaultColors(background, text);
  if (background != clDefault) return background;
  TcxContainerStyle* active = GetActiveStyle();
  TColor result = active->Color();
  if (!Enabled() && FViewInfo->NativeStyle && !active->IsValueAssigned(csvColor))
    ThemeColor(FViewInfo->ThemedObjectType, FViewInfo->NativePart, FViewInfo->NativeState, TMT_FILLCOLOR, result);
  return result;
}

// Returns the same object it got from the active style, recoloured in place when the skin supplies
// a text colour. UpdateInnerControlAppearance copies it with Assign.
TFont* cxContainer::GetVisibleFontWithSkinColor(TcxContainer* AContainer) {
  TFont* font = AContainer->ActiveStyle()->GetVisibleFont();
  TColor background, text;
  AContainer->GetSkinDefaultColors(background, text);
  if (text != clDefault) font->SetColor(text);
  return font;
}

void TcxContainer::UpdateInnerControlAppearance() {
  if (!FInnerControl) return;
  // This is the stored background, so CalculateViewInfo has to run first; the font colour below is
  // worked out afresh.
  FInnerControl->SetColor(FViewInfo->BackgroundColor());
  FInnerControl->Font()->Assign(cxContainer::GetVisibleFontWithSkinColor(this));
}

// ---- regions -------------------------------------------------------------------------------

TcxRegion* TcxContainer::CreateWindowRegion() {
  // Null means that the window needs no region. For a transparent border the plain rectangle is
  // joined to the shadow region or stands in for it, which leaves the margin outside the window.
  // The caller owns the result.
  const TRect shadowBounds = GetShadowBounds();
  HRGN region = cxContainer::CreateShadowRegion(shadowBounds, GetShadowBoundsExtent(), TRect{}, FViewInfo->Shadow,
                                                FViewInfo->NativeStyle && FViewInfo->BorderStyle != cbsNone);
  if (IsTransparentBorderUsed()) {
    HRGN rect = CreateRectRgn(shadowBounds.Left, shadowBounds.Top, shadowBounds.Right, shadowBounds.Bottom);
    if (region) {
      // The union is written into region and rect is no longer needed. In the other branch rect
      // itself becomes the result and must not be deleted.
      CombineRgn(region, region, rect, RGN_OR);
      DeleteObject(rect);
    } else {
      region = rect;
    }
  }
  return region ? new TcxRegion(region) : nullptr;
}

void TcxContainer::UpdateWindowRegion() {
  if (!HandleAllocated()) return;
  std::unique_ptr<TcxRegion> region(CreateWindowRegion());
  HRGN handle = nullptr;
  if (region) {
    // The handle is detached from its wrapper, which would otherwise free it at the end of this
    // method while the window is still using it.
    handle = region->Handle();
    region->SetHandle(nullptr);
  }
  cxContainer::ApplyWindowRegion(Handle(), handle);
}

void TcxContainer::ClipToShadowRegion(TcxCanvas* ACanvas) {
  HRGN region = cxContainer::CreateShadowRegion(GetShadowBounds(), GetShadowBoundsExtent(), TRect{}, FViewInfo->Shadow,
                                                !IsTransparentBorderUsed());
  if (region) ACanvas->SetClipRegion(new TcxRegion(region), roIntersect);
}

TcxContainerInnerControlBounds TcxContainer::GetChildControlVisibleBounds(const TRect& AVisibleBounds,
                                                                          TWinControl* AChild) {
  // IsEmpty set at the end means that nothing is cut off, not that nothing is visible. The
  // rectangle is in the child's own coordinates: a child 100 wide at Left -5 against visible
  // bounds from 0 to 80 gives Left 5 and Right 85, because its right side at 95 stands out by 15.
  TcxContainerInnerControlBounds result;
  if (!AChild) return result;
  result.IsEmpty = false;
  result.Rect = Rect(0, 0, AChild->Width(), AChild->Height());
  const TRect B = AChild->BoundsRect();
  if (B.Left < AVisibleBounds.Left) result.Rect.Left = AVisibleBounds.Left - B.Left;
  if (B.Top < AVisibleBounds.Top) result.Rect.Top = AVisibleBounds.Top - B.Top;
  if (B.Right > AVisibleBounds.Right) result.Rect.Right -= B.Right - AVisibleBounds.Right;
  if (B.Bottom > AVisibleBounds.Bottom) result.Rect.Bottom -= B.Bottom - AVisibleBounds.Bottom;
  if (result.Rect == Rect(0, 0, AChild->Width(), AChild->Height())) result.IsEmpty = true;
  return result;
}

void TcxContainer::AlignInnerControl() {
  // The comparison avoids a resize, and the messages that come with it, when the inner control is
  // already in place.
  if (FInnerControl && FInnerControl->BoundsRect() != FViewInfo->ClientRect)
    FInnerControl->SetBoundsRect(FViewInfo->ClientRect);
}

// ---- scroll-bar mirroring --------------------------------------------------------------------

bool TcxContainer::IsScrollBarInfoVisible(const SCROLLBARINFO& AInfo) {
  // Element 0 of rgstate describes the scroll bar as a whole; the other elements are for its
  // parts.
  return (AInfo.rgstate[0] & (STATE_SYSTEM_INVISIBLE | STATE_SYSTEM_OFFSCREEN)) == 0;
}

bool TcxContainer::IsScrollBarEnabledByInfo(TcxScrollBar* AScrollBar, const SCROLLBARINFO& AInfo) {
  TWinControl* parent = AScrollBar->Parent();
  return parent && parent->Enabled() && (AInfo.rgstate[0] & STATE_SYSTEM_UNAVAILABLE) == 0;
}

// Returns false before the query when either window is missing or the container is being
// destroyed. SynchronizeScrollBar then hides the bar and does not read its unfilled structure.
bool TcxContainer::GetInnerControlScrollBarInfo(TcxScrollBar* AScrollBar, SCROLLBARINFO& AInfo) {
  if (IsDestroying() || !Parent() || !HandleAllocated() || !FInnerControl || !FInnerControl->HandleAllocated())
    return false;
  return cxContainer::QueryScrollBarInfo(FInnerControl->Handle(),
                                         AScrollBar->Kind() == sbHorizontal ? OBJID_HSCROLL : OBJID_VSCROLL, AInfo);
}

// Converts the top-left corner and keeps the size. A corner outside to the left or top, or a bar
// larger than the container, gives an empty rectangle, which makes SynchronizeScrollBar hide the
// bar. With the container's client origin at screen 500,300, a bar at 683,300,700,400 becomes
// 183,0,200,100.
TRect TcxContainer::GetScrollBarClientBounds(const TRect& AScreenBounds) {
  const TPoint p = ScreenToClient(AScreenBounds.TopLeft());
  const Integer w = AScreenBounds.Width(), h = AScreenBounds.Height();
  if (p.X < 0 || p.Y < 0 || w > Width() || h > Height()) return TRect{};
  return Rect(p.X, p.Y, p.X + w, p.Y + h);
}

void TcxContainer::SetScrollBarVisible(TcxScrollBar* AScrollBar, bool AVisible) {
  // Done before the bar is shown, so that it appears above the inner control whose native bar it
  // covers.
  if (AVisible) {
    AScrollBar->SetCtl3D(false);
    AScrollBar->BringToFront();
  }
  AScrollBar->SetVisible(AVisible);
}

void TcxContainer::SynchronizeScrollBar(TcxScrollBar* AScrollBar) {
  SCROLLBARINFO info;
  if (GetInnerControlScrollBarInfo(AScrollBar, info) && IsScrollBarInfoVisible(info)) {
    AScrollBar->SetEnabled(IsScrollBarEnabledByInfo(AScrollBar, info));
    const TRect R = GetScrollBarClientBounds(
        Rect(info.rcScrollBar.Left, info.rcScrollBar.Top, info.rcScrollBar.Right, info.rcScrollBar.Bottom));
    AScrollBar->SetBoundsRect(R);
    SetScrollBarVisible(AScrollBar, R.Width() > 0 && R.Height() > 0);
  } else {
    SetScrollBarVisible(AScrollBar, false);
  }
}

void TcxContainer::SetScrollBarsParameters(bool AIsScrolling) {
  if (!FInnerControl || !HasScrollBars() || IsDestroying() || !cxContainer::CanDrawOwnScrollBars() ||
      FScrollBarsCalculating)
    return;
  // Moving the bars or sending the repaint below may lead back here; the flag makes such a nested
  // call return at once.
  FScrollBarsCalculating = true;
  struct TEnd {
    bool& Flag;
    ~TEnd() { Flag = false; }
  } end{FScrollBarsCalculating};
  for (TcxScrollBar* bar : {static_cast<TcxScrollBar*>(HScrollBar()), static_cast<TcxScrollBar*>(VScrollBar())}) {
    if (!bar) continue;
    // While scrolling, place and visibility stay as they are and just range, page and position are
    // copied.
    if (!AIsScrolling) SynchronizeScrollBar(bar);
    if (!bar->Visible() || !FInnerControl->HandleAllocated()) continue;
    SCROLLINFO si{};
    si.cbSize = sizeof(si);
    si.fMask = SIF_ALL;
    if (!GetScrollInfo(FInnerControl->Handle(), bar->Kind() == sbHorizontal ? SB_HORZ : SB_VERT, &si)) continue;
    // The page is held between 0 and nMax: nPage 20 stays 20 with nMax 99, becomes 5 with nMax 5,
    // and becomes 0 with nMax -1.
    const Integer page = std::min<Integer>(Integer(si.nPage), si.nMax);
    bar->SetScrollParams(si.nMin, si.nMax, si.nPos, std::max(page, 0), true);
  }
  TcxContainerSizeGripData grip;
  grip.Visible = HScrollBar() && VScrollBar() && HScrollBar()->Visible() && VScrollBar()->Visible() &&
                 FInnerControl->HandleAllocated() && dynamic_cast<IcxContainerInnerControl*>(FInnerControl);
  grip.Bounds = cxContainer::GetInnerControlSizeGripRect(this);
  // The corner is repainted when it appears or moves, not at each scroll step. The last state is
  // stored even when the grip is hidden, so its next appearance counts as new.
  if (grip.Visible && (!FSizeGripData.Visible || grip.Bounds != FSizeGripData.Bounds)) {
    HRGN region = CreateRectRgn(grip.Bounds.Left, grip.Bounds.Top, grip.Bounds.Right, grip.Bounds.Bottom);
    SendMessageW(FInnerControl->Handle(), WM_NCPAINT, WPARAM(region), 0);
    // SendMessageW has returned by now, so the inner control is done with the region, which still
    // belongs to this method.
    DeleteObject(region);
  }
  FSizeGripData = grip;
}

// Columns come from the vertical bar, rows from the horizontal one. Bars at Left 183 and Top 83,
// both 17 thick, give 183,83,200,100. If the inner window starts two pixels right of and below the
// container's client origin, the result is 181,81,198,98.
TRect cxContainer::GetInnerControlSizeGripRect(TcxContainer* AContainer) {
  TcxScrollBar* h = AContainer->HScrollBar();
  TcxScrollBar* v = AContainer->VScrollBar();
  TWinControl* inner = AContainer->InnerControl();
  if (!h || !v || !h->Visible() || !v->Visible() || !inner || !inner->HandleAllocated()) return TRect{};
  TRect R = Rect(v->Left(), h->Top(), v->Left() + v->Width(), h->Top() + h->Height());
  // Container client coordinates to those of the inner control's window rectangle.
  const TPoint origin = AContainer->ClientToScreen(TPoint{0, 0});
  RECT w{};
  GetWindowRect(inner->Handle(), &w);
  R = cxGeometry::OffsetRectBy(R, origin.X - w.Left, origin.Y - w.Top);
  return R;
}

void cxContainer::FillInnerControlRect(TcxContainer* AContainer, const TRect& R) {
  TWinControl* inner = AContainer->InnerControl();
  if (!inner || !inner->HandleAllocated() || cxGeometry::IsRectEmpty(R)) return;
  TcxCustomLookAndFeelPainter* painter = AContainer->Style()->LookAndFeel()->Painter();
  const TColor color = painter ? painter->DefaultSizeGripAreaColor() : clBtnFace;
  // The corner between native scroll bars lies outside the client area, so a window DC is needed.
  // Its origin is the window's top-left corner, which matches the rectangle from
  // GetInnerControlSizeGripRect.
  HDC dc = GetWindowDC(inner->Handle());
  HBRUSH brush = CreateSolidBrush(ColorToRGB(color));
  const RECT r{R.Left, R.Top, R.Right, R.Bottom};
  FillRect(dc, &r, brush);
  DeleteObject(brush);
  ReleaseDC(inner->Handle(), dc);
}

// With either bar hidden the rectangle is empty, and FillInnerControlRect returns without
// painting.
void cxContainer::FillContainerSizeGrip(TcxContainer* AContainer) {
  FillInnerControlRect(AContainer, GetInnerControlSizeGripRect(AContainer));
}
