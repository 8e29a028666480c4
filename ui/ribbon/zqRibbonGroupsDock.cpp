// The ribbon's dock controls: the base they share and the dock of a tab's
// groups, which places its group windows itself.

#include <algorithm>

#include "framework/Graphics.h"
#include "platform/WinUser.h"
#include "ui/barext/customize/zqBarDesignController.h"
#include "ui/bartexts/zqBarStrs.h"
#include "ui/bars/zqBarItems.h"
#include "ui/bars/zqBarToolbarControl.h"
#include "ui/bars/zqBarToolbars.h"
#include "ui/foundation/cxGraphics.h"
#include "ui/ribbon/zqRibbon.h"
#include "ui/ribbon/zqRibbonBarPainter.h"
#include "ui/ribbon/zqRibbonDesignSelection.h"
#include "ui/ribbon/zqRibbonGroupBar.h"
#include "ui/ribbon/zqRibbonGroupsDockViewInfo.h"

// Holds the group windows of one ribbon tab and places them side by side from the sizes and start
// position in its view info. Requests to arrange a row, and the dock becoming visible, go to the
// tab, which updates the whole dock. SetBounds makes room for the scroll buttons and then moves
// the group windows. The background is the site's groups area, drawn shifted into the dock's
// coordinates. In the designer a popup offers new tabs and groups.
QV_CLASS_IMPL(TzqCustomRibbonDockControl, TzqBarDockControl)
QV_CLASS_IMPL(TzqRibbonGroupsDockControl, TzqCustomRibbonDockControl)

// ---- the base ------------------------------------------------------------------------------------

void TzqCustomRibbonDockControl::UpdateColorScheme() {
  RepaintBars();
  Invalidate();
}

void TzqCustomRibbonDockControl::WndProc(TMessage& Message) {
  if (Message.Msg == CM_VISIBLECHANGED) {
    // Hidden at once, before the bars hear of it.
    if (!Message.WParam && HandleAllocated()) ShowWindow(Handle(), SW_HIDE);
    VisibleChanged();
  }
  // The inherited handler gets the message last, after the window is hidden and VisibleChanged has
  // run.
  TzqBarDockControl::WndProc(Message);
}

// Outside the designer a double click is swallowed and reported as handled.
void TzqCustomRibbonDockControl::WMLButtonDblClk(TMessage& Message) {
  if (IsDesigning()) return TzqBarDockControl::WMLButtonDblClk(Message);
  Message.Result = 0;
}

// ---- the groups dock -----------------------------------------------------------------------------

TzqRibbonGroupsDockControl::TzqRibbonGroupsDockControl(TzqRibbonTab* ATab)
    : TzqCustomRibbonDockControl(nullptr), FTab(ATab) {
  // The dock takes no part in alignment and accepts no docked bars. It starts hidden, and
  // VisibleChanged does nothing until it is shown and has a window.
  SetDockAlign(dalNone);
  SetAllowDocking(false);
  SetVisible(false);
  // Called from a constructor, this runs the class's own CreateViewInfo; an override in a derived
  // class would not be reached.
  FViewInfo.reset(CreateViewInfo());
}

TzqRibbonGroupsDockControl::~TzqRibbonGroupsDockControl() = default;

TzqRibbonGroupsDockControlViewInfo* TzqRibbonGroupsDockControl::CreateViewInfo() {
  return new TzqRibbonGroupsDockControlViewInfo(this);
}

// Null without a tab, so callers test the result before using it.
TzqCustomRibbon* TzqRibbonGroupsDockControl::Ribbon() const { return FTab ? FTab->Ribbon() : nullptr; }

// The group view infos cast their bar control to this class unchecked, so a replacement must
// derive from it.
TClass TzqRibbonGroupsDockControl::GetBarControlClass() { return TzqRibbonGroupBarControl::StaticClass(); }

// Falls back to the inherited painter as long as there is no ribbon or it has no groups painter.
TzqBarPainter* TzqRibbonGroupsDockControl::GetPainter() {
  TzqCustomRibbon* ribbon = Ribbon();
  return ribbon && ribbon->GroupsPainter() ? ribbon->GroupsPainter() : TzqCustomRibbonDockControl::GetPainter();
}

void TzqRibbonGroupsDockControl::UpdateColorScheme() {
  TzqCustomRibbonDockControl::UpdateColorScheme();
  FullRepaint();
}

// The row and column do not matter, because the tab updates its dock as a whole. A hidden dock is
// left for VisibleChanged to bring up to date.
void TzqRibbonGroupsDockControl::ArrangeRow(Integer, Integer) {
  if (Visible() && FTab) FTab->UpdateDockControl();
}

void TzqRibbonGroupsDockControl::VisibleChanged() {
  if (!HandleAllocated() || !Visible() || !FTab) return;
  // The update comes before the repaint so that the bars are drawn from the new layout.
  FTab->UpdateDockControl();
  RepaintBars();
}

void TzqRibbonGroupsDockControl::AlignControls(TControl*, TRect&) {
  // The view info places the groups; a visible dock only shows them again.
  if (Visible() && HandleAllocated())
    RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_ALLCHILDREN);
}

void TzqRibbonGroupsDockControl::FullRepaint() {
  if (!HandleAllocated()) return;
  InvalidateRect(Handle(), nullptr, TRUE);
  // RDW_UPDATENOW paints before the call returns instead of waiting for the message loop, and
  // RDW_ALLCHILDREN takes the group windows along.
  RedrawWindow(Handle(), nullptr, nullptr, RDW_ERASE | RDW_FRAME | RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

void TzqRibbonGroupsDockControl::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  TzqCustomRibbon* ribbon = Ribbon();
  // While the ribbon is locked, or without one, the bounds are taken as given and the group
  // windows are not moved.
  if (!ribbon || ribbon->IsUpdateLocked()) return TzqCustomRibbonDockControl::SetBounds(ALeft, ATop, AWidth, AHeight);
  const TRect B = ribbon->ViewInfo()->TabGroupsDockControlBounds();
  const Integer s = ribbon->ViewInfo()->GetScrollButtonWidth();
  // The scroll buttons take their room from the row.
  if (FViewInfo->ScrollButtons().Contains(rsbLeft)) {
    // The margin B.Left already covers part of the button, so the row gives up just the rest. With
    // s = 12, B.Left = 4 and a row at 4 that is 500 wide, a left button moves it to 12 and leaves
    // 492; a right button as well leaves 484.
    ALeft += s - B.Left;
    AWidth -= s - B.Left;
  }
  if (FViewInfo->ScrollButtons().Contains(rsbRight)) AWidth -= s - B.Left;
  // Two buttons can take more than a narrow row has: 10 - 16 would be -6, so the width stops at 0.
  TzqCustomRibbonDockControl::SetBounds(ALeft, ATop, std::max(AWidth, 0), AHeight);
  PlaceGroupWindows();
  if (TzqRibbonGroupsDockControlSite* site = ribbon->GroupsDockControlSite()) site->Invalidate();
}

// Lines the windows up from the first group's position. Starting at 0 with widths 104 and 60 and a
// spacing of 3, they cover 0 to 104 and 107 to 167.
void TzqRibbonGroupsDockControl::PlaceGroupWindows() {
  TzqBarPainter* painter = GetPainter();
  const Integer spacing = painter ? painter->GetToolbarsOffsetForAutoAlign() : 0;
  Integer x = FViewInfo->FirstGroupPosition();
  for (Integer i = 0; i < FViewInfo->GroupCount(); ++i) {
    auto* info = static_cast<TzqRibbonGroupBarControlViewInfo*>(FViewInfo->GetGroupViewInfo(i));
    TzqRibbonGroupBarControl* control = info->BarControl();
    const TSize size = info->Size();
    const TRect R{x, 0, x + size.cx, size.cy};
    // Windows already in place are left alone, which saves needless frame recalculation and
    // painting; x still advances past them.
    if (control->BoundsRect() != R) {
      if (control->HandleAllocated()) {
        control->SetBoundsRect(R);
        // Repeats the bounds with SWP_FRAMECHANGED so that the non-client area is recomputed even
        // when the size is the same.
        SetWindowPos(control->Handle(), nullptr, R.Left, R.Top, R.Width(), R.Height(),
                     SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED | SWP_NOOWNERZORDER);
      } else {
        control->SetBoundsRect(R);
      }
    }
    x = R.Right + spacing;
  }
}

void TzqRibbonGroupsDockControl::MakeRectVisible(const TRect& R) {
  const Integer width = ClientWidth();
  if (R.Left >= 0 && R.Right <= width) return;
  // The left edge R should end up with. In a width of 400, R from 350 to 450 goes to 300, a scroll
  // of -50, and R from -30 to 70 goes to 0, a scroll of +30. A rectangle wider than the dock shows
  // its left end.
  const Integer wanted = R.Width() > width || R.Left < 0 ? 0 : width - R.Width();
  // Reached by a rectangle that is too wide but already starts at 0; scrolling cannot show more of
  // its beginning.
  if (wanted == R.Left) return;
  TzqCustomRibbon* ribbon = Ribbon();
  if (ribbon) FViewInfo->ScrollBy(wanted - R.Left, ribbon->ViewInfo()->TabGroupsDockControlBounds().Width());
}

void TzqRibbonGroupsDockControl::DrawGroupsAreaBehind(HDC DC) {
  TzqCustomRibbon* ribbon = Ribbon();
  TzqRibbonGroupsDockControlSite* site = ribbon ? ribbon->GroupsDockControlSite() : nullptr;
  if (!site) return;
  TCanvas canvas;
  canvas.SetHandle(DC);
  TcxCanvas cx(&canvas);
  // The site's client area in this dock's coordinates.
  const TRect R{-Left(), -Top(), site->ClientWidth() - Left(), site->ClientHeight() - Top()};
  // Drawing the full site area with this shift makes the dock's background continue the site's
  // without a seam. For a dock at (12, 2) in a site of 800 x 90, R is (-12, -2, 788, 88).
  ribbon->Painter()->DrawGroupsArea(&cx, R, true, ribbon->IsPopupGroupsMode());
  // The DC belongs to the caller, so the canvas lets go of it before being destroyed.
  canvas.SetHandle(nullptr);
}

void TzqRibbonGroupsDockControl::Paint() { DrawGroupsAreaBehind(Canvas()->Handle()); }

// The rectangle, colour and brush are ignored, so a background filled through here matches what
// Paint draws.
void TzqRibbonGroupsDockControl::FillBackground(HDC DC, const TRect&, TColor, HBRUSH) { DrawGroupsAreaBehind(DC); }

namespace zqRibbonGroupsDockImpl {
// These values travel as the tags of the popup's items and come back in DesignPopupClick. Its
// default branch handles deAddGroupWithToolbar, so a new entry needs a case of its own there.
enum TDesignEntry { deAddTab, deAddEmptyGroup, deAddGroupWithToolbar };
}  // namespace zqRibbonGroupsDockImpl

void TzqRibbonGroupsDockControl::ShowToolbarsPopup() {
  // Only the designer gets a popup here: tabs and groups to add.
  TzqBarDesignControllerEx* controller = zqBarDesignController::Controller();
  if (!zqRibbonGroupBar::IsDesigning(Ribbon()) || !controller || !BarManager()) return;
  const TNotifyEvent click(this, &TzqRibbonGroupsDockControl::DesignPopupClick);
  // The callback captures local variables by reference, so it must not be kept beyond this call.
  controller->ShowCustomCustomizePopup(BarManager(), GetPainter(), nullptr, nullptr, [&](TzqBarItemLinks* ALinks) {
    controller->AddInternalItem(ALinks, TzqBarButton::StaticClass(), ResolveResourceString(&zqSBAR_RIBBONADDTAB), click,
                                zqRibbonGroupsDockImpl::deAddTab);
    controller->AddInternalItem(ALinks, TzqBarButton::StaticClass(), ResolveResourceString(&zqSBAR_RIBBONADDEMPTYGROUP),
                                click, zqRibbonGroupsDockImpl::deAddEmptyGroup, true);
    controller->AddInternalItem(ALinks, TzqBarButton::StaticClass(),
                                ResolveResourceString(&zqSBAR_RIBBONADDGROUPWITHTOOLBAR), click,
                                zqRibbonGroupsDockImpl::deAddGroupWithToolbar);
  });
}

void TzqRibbonGroupsDockControl::DesignPopupClick(TObject* Sender) {
  auto* item = dynamic_cast<TzqBarItem*>(Sender);
  TzqCustomRibbon* ribbon = Ribbon();
  if (!item || !FTab || !ribbon) return;
  switch (item->Tag()) {
    case zqRibbonGroupsDockImpl::deAddTab: {
      TzqRibbonTab* tab = ribbon->Tabs()->Add();
      // The new tab becomes the sole selection in the designer.
      tab->SelectionHelper()->ChangeSelection(soExclusive);
      ribbon->SetDesignerModified();
      break;
    }
    case zqRibbonGroupsDockImpl::deAddEmptyGroup: zqRibbonGroupBar::DesignAddEmptyGroup(FTab); break;
    default: zqRibbonGroupBar::DesignAddGroupWithToolbar(FTab); break;
  }
}
