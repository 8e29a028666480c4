// The groups site: the child window of the ribbon that holds the tabs' dock
// controls, paints the groups area with the parts of the application button
// and the active tab header that reach into it, and the groups' scroll
// buttons; and the fading helpers of the ribbon's scroll buttons.

#include "ui/ribbon/zqRibbonGroupsSite.h"

#include "core/Exceptions.h"
#include "core/Format.h"
#include "core/Lists.h"
#include "framework/Graphics.h"
#include "platform/WinUser.h"
#include "ui/foundation/cxGeometry.h"
#include "ui/foundation/cxGraphics.h"
#include "ui/ribbon/zqRibbonController.h"
#include "ui/ribbon/zqRibbonGroupsDockViewInfo.h"

QV_CLASS_IMPL(TzqRibbonGroupsDockControlSiteViewInfo, TObject)
QV_CLASS_IMPL(TzqRibbonElementCustomFadingHelper, TzqFadingObjectHelper)
QV_CLASS_IMPL(TzqRibbonTabScrollButtonFadingHelper, TzqRibbonElementCustomFadingHelper)
QV_CLASS_IMPL(TzqRibbonGroupsScrollButtonFadingHelper, TzqRibbonTabScrollButtonFadingHelper)

namespace zqRibbonGroupsSite {

// Hit testing, painting and fading all map a button through this function, so they agree on which
// hot object belongs to which button.
TzqRibbonHitTest GroupsKind(TzqRibbonScrollButton AButton) {
  return AButton == rsbLeft ? rhtGroupScrollLeft : rhtGroupScrollRight;
}

TzqRibbonHitTest TabsKind(TzqRibbonScrollButton AButton) {
  return AButton == rsbLeft ? rhtTabScrollLeft : rhtTabScrollRight;
}

void InvalidateScrollButtons(TzqCustomRibbon* ARibbon) {
  // Fading frames can ask for a repaint at any time, so a ribbon that is gone or being destroyed
  // is left alone before its view info is touched.
  if (ARibbon == nullptr || ARibbon->IsDestroying()) return;
  ARibbon->ViewInfo()->TabsViewInfo()->InvalidateScrollButtons();
  if (TzqRibbonGroupsDockControlSite* site = ARibbon->GroupsDockControlSite())
    if (site->ViewInfo()) site->ViewInfo()->InvalidateScrollButtons();
}

void RecalculateScrollButtons(TzqCustomRibbon* ARibbon) {
  TzqRibbonGroupsDockControlSite* site = ARibbon ? ARibbon->GroupsDockControlSite() : nullptr;
  if (site == nullptr || site->ViewInfo() == nullptr) return;
  // Where the buttons were and where they are now.
  site->ViewInfo()->InvalidateScrollButtons();
  // Overwrites the stored bounds, so the old place has to be invalidated before this call and the
  // new one after it.
  site->ViewInfo()->Calculate();
  site->ViewInfo()->InvalidateScrollButtons();
}

}  // namespace zqRibbonGroupsSite

// ---- the site window --------------------------------------------------------------------------

TzqRibbonGroupsDockControlSite::TzqRibbonGroupsDockControlSite(TzqCustomRibbon* ARibbon)
    : TcxControl(nullptr), FRibbon(ARibbon) {
  SetDoubleBuffered(true);
  // The view info's fading helpers take the ribbon from the site and register with it, so FRibbon
  // must already be set; the initializer list sees to that.
  FViewInfo.reset(new TzqRibbonGroupsDockControlSiteViewInfo(this));
}

// Destroying the view info destroys its fading helpers, which take themselves off the ribbon's
// list. The ribbon therefore has to be alive when its site goes.
TzqRibbonGroupsDockControlSite::~TzqRibbonGroupsDockControlSite() { FViewInfo.reset(); }

void TzqRibbonGroupsDockControlSite::CreateParams(TCreateParams& Params) {
  TcxControl::CreateParams(Params);
  // With these class styles Windows would invalidate the whole client area at each change of width
  // or height. They are cleared after the inherited call, which fills in Params.
  Params.WindowClass.style &= ~(CS_HREDRAW | CS_VREDRAW);
  // The dock draws the groups area behind itself: the site's own painting
  // must not cover the group windows, which it does not make repaint.
  Params.Style |= WS_CLIPCHILDREN;
}

void TzqRibbonGroupsDockControlSite::SetRedraw(bool AEnable) {
  if (!HandleAllocated()) return;
  SendMessage(Handle(), WM_SETREDRAW, AEnable, 0);
  // Tested after the message, because turning redraw off also clears the window's visible style.
  // What changed while redraw was off was not painted, so the site and its child windows are
  // invalidated as a whole.
  if (AEnable && IsWindowVisible(Handle()))
    RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_ERASE);
}

TzqRibbonGroupsDockControl* TzqRibbonGroupsDockControlSite::GetActiveDockControl() const {
  TzqRibbonTab* tab = FRibbon->ActiveTab();
  return tab ? tab->DockControl() : nullptr;
}

void TzqRibbonGroupsDockControlSite::Paint() { FViewInfo->Paint(Canvas()); }

// ---- the site's layout ------------------------------------------------------------------------

TzqRibbonGroupsDockControlSiteViewInfo::TzqRibbonGroupsDockControlSiteViewInfo(TzqRibbonGroupsDockControlSite* ASite)
    : FSite(ASite) {
  // Both arrays of this class are indexed by the button itself, so rsbLeft and rsbRight have to be
  // 0 and 1. The helpers exist for both buttons whether or not these are showing; IsButtonVisible
  // decides if they may fade.
  for (TzqRibbonScrollButton b : {rsbLeft, rsbRight})
    FTabGroupsScrollFadingHelpers[b].reset(new TzqRibbonGroupsScrollButtonFadingHelper(ASite, b));
}

// Defined here because the class is declared before the helper type is complete, and unique_ptr
// needs the complete type to delete it.
TzqRibbonGroupsDockControlSiteViewInfo::~TzqRibbonGroupsDockControlSiteViewInfo() = default;

TzqRibbonPainter* TzqRibbonGroupsDockControlSiteViewInfo::RibbonPainter() const { return FSite->Ribbon()->Painter(); }

TzqRibbonViewInfo* TzqRibbonGroupsDockControlSiteViewInfo::RibbonViewInfo() const {
  return FSite->Ribbon()->ViewInfo();
}

void TzqRibbonGroupsDockControlSiteViewInfo::Calculate() {
  // Cleared first, so that each early return leaves no buttons and empty bounds rather than those
  // of the tab shown before.
  for (TRect& R : FTabGroupsScrollButtonBounds) R = TRect();
  FTabGroupsScrollButtons = {};
  TzqRibbonViewInfo* ribbonViewInfo = RibbonViewInfo();
  TzqRibbonGroupsDockControl* dock = FSite->GetActiveDockControl();
  if (ribbonViewInfo == nullptr || !ribbonViewInfo->IsTabGroupsVisible() || dock == nullptr) return;
  // The choice of buttons is the dock's; only their places are worked out here. The dock's view
  // info must have settled its scroll state before this runs.
  FTabGroupsScrollButtons = dock->ViewInfo()->ScrollButtons();
  const Integer width = ribbonViewInfo->GetScrollButtonWidth();
  const TRect R = FSite->ClientRect();
  if (FTabGroupsScrollButtons.Contains(rsbLeft))
    FTabGroupsScrollButtonBounds[rsbLeft] = TRect{R.Left, R.Top, R.Left + width, R.Bottom};
  // For a client area from 0 to 600 and a button width of 12, the left button spans 0 to 12 and
  // the right one 588 to 600.
  if (FTabGroupsScrollButtons.Contains(rsbRight))
    FTabGroupsScrollButtonBounds[rsbRight] = TRect{R.Right - width, R.Top, R.Right, R.Bottom};
}

bool TzqRibbonGroupsDockControlSiteViewInfo::GetHitInfo(TzqRibbonHitInfo& AHitInfo, Integer X, Integer Y) {
  // The common case of a row that fits leaves here, before any coordinates are converted.
  if (FTabGroupsScrollButtons.Empty() || !FSite->HandleAllocated()) return false;
  // Ribbon client to site client, through the screen: the site may lie in the minimized ribbon's popup.
  TzqCustomRibbon* ribbon = FSite->Ribbon();
  if (!ribbon->HandleAllocated()) return false;
  POINT P{X, Y};
  ::ClientToScreen(ribbon->Handle(), &P);
  ::ScreenToClient(FSite->Handle(), &P);
  // The bounds are those of the last Calculate, in site client coordinates, which is why the point
  // had to be converted first.
  for (TzqRibbonScrollButton b : {rsbLeft, rsbRight})
    if (FTabGroupsScrollButtons.Contains(b) && cxGeometry::IsPointInRect(FTabGroupsScrollButtonBounds[b], P.X, P.Y)) {
      AHitInfo.HitTest = zqRibbonGroupsSite::GroupsKind(b);
      return true;
    }
  return false;
}

void TzqRibbonGroupsDockControlSiteViewInfo::InvalidateScrollButtons() {
  // Only the buttons: a fade's frames must not repaint the groups behind them.
  if (!FSite->HandleAllocated()) return;
  // False leaves the background unerased, which avoids flicker while a fade runs.
  for (TzqRibbonScrollButton b : {rsbLeft, rsbRight})
    if (FTabGroupsScrollButtons.Contains(b)) ::InvalidateRect(FSite->Handle(), &FTabGroupsScrollButtonBounds[b], false);
}

void TzqRibbonGroupsDockControlSiteViewInfo::Paint(TcxCanvas* ACanvas) {
  // The order matters: the area is the background, the overlapping ribbon parts go over it, and
  // the scroll buttons come last so that they stay on top.
  RibbonPainter()->DrawGroupsArea(ACanvas, FSite->ClientRect(), true, false);
  PaintOverlap(ACanvas);
  PaintScrollButtons(ACanvas);
}

void TzqRibbonGroupsDockControlSiteViewInfo::PaintOverlap(TcxCanvas* ACanvas) {
  TzqCustomRibbon* ribbon = FSite->Ribbon();
  // In the minimized ribbon's popup nothing of the ribbon lies behind the site.
  if (FSite->Parent() != ribbon) return;
  const TPoint origin = ACanvas->WindowOrg();
  ACanvas->SaveClipRegion();
  // Moves the origin so that parts which paint in ribbon coordinates land in the right place: with
  // the site at (0, 50), the ribbon point (10, 55) is drawn at (10, 5) of the site.
  ACanvas->SetWindowOrg(TPoint{origin.X + FSite->Left(), origin.Y + FSite->Top()});
  TzqRibbonViewInfo* ribbonViewInfo = RibbonViewInfo();
  if (ribbonViewInfo->ApplicationButtonViewInfo()->IsVisible())
    ribbonViewInfo->ApplicationButtonViewInfo()->Paint(ACanvas);
  TzqRibbonTab* tab = ribbon->ActiveTab();
  if (TzqRibbonTabViewInfo* header = tab ? tab->GetViewInfo() : nullptr) {
    // Keeps a header that is partly scrolled out of the tabs row from painting beyond it. The clip
    // is set after the application button is painted, which must not be cut by it.
    ACanvas->IntersectClipRect(ribbonViewInfo->TabsViewInfo()->GetRealBounds());
    header->Paint(ACanvas);
  }
  // Both the origin and the clip are put back, since PaintScrollButtons goes on with the same
  // canvas in site coordinates.
  ACanvas->SetWindowOrg(origin);
  ACanvas->RestoreClipRegion();
}

void TzqRibbonGroupsDockControlSiteViewInfo::PaintScrollButtons(TcxCanvas* ACanvas) {
  TzqRibbonController* controller = FSite->Ribbon()->Controller();
  TzqRibbonPainter* painter = RibbonPainter();
  for (TzqRibbonScrollButton b : {rsbLeft, rsbRight}) {
    if (!FTabGroupsScrollButtons.Contains(b)) continue;
    const TRect& R = FTabGroupsScrollButtonBounds[b];
    const TzqRibbonHitTest kind = zqRibbonGroupsSite::GroupsKind(b);
    TzqRibbonGroupsScrollButtonFadingHelper* helper = FTabGroupsScrollFadingHelpers[b].get();
    // A running fade supplies the picture. When the helper is empty or its DrawImage reports
    // failure, the painter draws the button directly in the state the controller gives; without a
    // controller it is drawn in its normal state.
    if (helper->IsEmpty() || !helper->DrawImage(ACanvas->Handle(), R))
      painter->DrawGroupsScrollButton(ACanvas, R, b == rsbLeft, controller && controller->ScrollKind() == kind,
                                      controller && controller->HotObject() == kind);
    // Drawn separately on both paths, because the fading pictures are made with
    // DrawGroupsScrollButton alone.
    painter->DrawGroupsScrollButtonArrow(ACanvas, R, b == rsbLeft);
    // Whatever is painted later on this canvas stays off the finished button.
    ACanvas->ExcludeClipRect(R);
  }
}

TzqRibbonGroupsDockControlSiteViewInfo* TzqRibbonViewInfo::GroupsDockControlSiteViewInfo() const {
  TzqRibbonGroupsDockControlSite* site = Ribbon()->GroupsDockControlSite();
  return site ? site->ViewInfo() : nullptr;
}

// ---- the ribbon's list of fading helpers ----------------------------------------------------------

void TzqCustomRibbon::AddFadingHelper(TObject* AHelper) { FFadingHelperList.push_back(AHelper); }

TObject* TzqCustomRibbon::GetFadingHelper(Integer AIndex) const {
  // Valid indexes run from 0 to FadingHelperCount() - 1; others raise a list error instead of
  // reading past the vector.
  if (AIndex < 0 || AIndex >= FadingHelperCount()) throw EListError(Format(SListIndexError, {AIndex}));
  return FFadingHelperList[size_t(AIndex)];
}

// Runs from the helper's destructor. A helper that is not in the list is skipped there, but it is
// still taken out of the fader, which would otherwise be left with a pointer to a destroyed
// object.
void TzqCustomRibbon::RemoveFadingHelper(TObject* AHelper) {
  auto it = std::find(FFadingHelperList.begin(), FFadingHelperList.end(), AHelper);
  if (it != FFadingHelperList.end()) FFadingHelperList.erase(it);
  if (TzqFader* fader = zqFading::GetFader()) fader->Remove(AHelper, true);
}

// ---- fading helpers ---------------------------------------------------------------------------

TzqRibbonElementCustomFadingHelper::TzqRibbonElementCustomFadingHelper(TzqCustomRibbon* ARibbon) : FRibbon(ARibbon) {
  // The derived part is not constructed yet at this point; this is harmless to the list, which
  // merely stores the pointer.
  FRibbon->AddFadingHelper(this);
}

// The derived parts are already destroyed here, so a virtual call on the helper during removal
// resolves to this class's version.
TzqRibbonElementCustomFadingHelper::~TzqRibbonElementCustomFadingHelper() { FRibbon->RemoveFadingHelper(this); }

bool TzqRibbonElementCustomFadingHelper::CanFade() { return FRibbon->IsFadingAvailable(); }

void TzqRibbonElementCustomFadingHelper::UpdateHotObject(TzqRibbonHitTest APrevHotObject, TzqRibbonHitTest AHotObject) {
  if (!CanFade()) return;
  TzqFader* fader = zqFading::GetFader();
  // When the mouse goes from the left groups button to the right one, the left helper sees its own
  // kind as the previous object and fades out, while the right helper sees its kind as the new one
  // and fades in.
  if (IsOwnHitTest(APrevHotObject)) fader->FadeOut(this);
  if (IsOwnHitTest(AHotObject)) fader->FadeIn(this);
}

bool TzqRibbonTabScrollButtonFadingHelper::CanFade() {
  // IsButtonVisible is virtual, so the groups buttons share this test but look at the site's
  // buttons instead of the tab row's.
  return TzqRibbonElementCustomFadingHelper::CanFade() && IsButtonVisible();
}

void TzqRibbonTabScrollButtonFadingHelper::RedrawFadingElement() {
  if (!Ribbon()->IsDestroying()) zqRibbonGroupsSite::InvalidateScrollButtons(Ribbon());
}

void TzqRibbonTabScrollButtonFadingHelper::PrepareFadingImages(TcxBitmap*& AFadeOutImage, TcxBitmap*& AFadeInImage) {
  const TRect R = Ribbon()->ViewInfo()->TabsViewInfo()->GetScrollButtonBounds(FScrollButton);
  // The normal picture becomes the fade-out image and the hot one the fade-in image. Both bitmaps
  // are allocated here and not kept, so releasing them is up to the caller.
  for (bool hot : {false, true}) {
    auto* image = new TcxBitmap32(R.Width(), R.Height(), true);
    // The bitmap has its own origin, so the button is drawn at 0, 0 with just the size taken from
    // its real bounds.
    Ribbon()->Painter()->DrawTabScrollButton(image->cxCanvas(), TRect{0, 0, R.Width(), R.Height()},
                                             FScrollButton == rsbLeft, false, hot);
    (hot ? AFadeInImage : AFadeOutImage) = image;
  }
}

bool TzqRibbonTabScrollButtonFadingHelper::IsOwnHitTest(TzqRibbonHitTest AHitTest) {
  return AHitTest == zqRibbonGroupsSite::TabsKind(FScrollButton);
}

bool TzqRibbonTabScrollButtonFadingHelper::IsButtonVisible() {
  return Ribbon()->ViewInfo()->TabsViewInfo()->ScrollButtons().Contains(FScrollButton);
}

void TzqRibbonGroupsScrollButtonFadingHelper::PrepareFadingImages(TcxBitmap*& AFadeOutImage, TcxBitmap*& AFadeInImage) {
  // The site's bounds are empty for a button that is not showing, and the pictures would have no
  // size; CanFade rules that case out for fades started by UpdateHotObject.
  const TRect R = FSite->ViewInfo()->GetScrollButtonBounds(ScrollButton());
  for (bool hot : {false, true}) {
    auto* image = new TcxBitmap32(R.Width(), R.Height(), true);
    Ribbon()->Painter()->DrawGroupsScrollButton(image->cxCanvas(), TRect{0, 0, R.Width(), R.Height()},
                                                ScrollButton() == rsbLeft, false, hot);
    (hot ? AFadeInImage : AFadeOutImage) = image;
  }
}

bool TzqRibbonGroupsScrollButtonFadingHelper::IsOwnHitTest(TzqRibbonHitTest AHitTest) {
  return AHitTest == zqRibbonGroupsSite::GroupsKind(ScrollButton());
}

bool TzqRibbonGroupsScrollButtonFadingHelper::IsButtonVisible() {
  // The site's FViewInfo is still empty while the view info's constructor creates these helpers,
  // hence the test for nil.
  return FSite->ViewInfo() && FSite->ViewInfo()->TabGroupsScrollButtons().Contains(ScrollButton());
}
