/*
 * Draws and lays out the quick access toolbar: a painter that takes its measures and parts from
 * the ribbon's skin, a dock control that reports changes to the ribbon, a bar control with one row
 * of items, and the check entries of its customize sub-menu. The bar control reaches its ribbon
 * through the dock its bar is really docked in, so away from such a dock the ribbon is null and
 * the methods check for that. CalcBarSizeForWidth measures the row and CalcItemsLayout places it;
 * both reserve the same mark size. On glass, drawing goes through off-screen 32-bit surfaces.
 */
#include "ui/ribbon/zqRibbonQuickAccessBar.h"

#include <algorithm>

#include "core/ScopeGuard.h"
#include "framework/Graphics.h"
#include "framework/PaintBuffer.h"
#include "platform/WinGdi.h"
#include "platform/WinTheme.h"
#include "platform/WinUser.h"
#include "ui/foundation/cxClasses.h"
#include "ui/foundation/cxGraphics.h"
#include "ui/uxtheme/zqUxTheme.h"

#include "ui/bars/zqBarLinks.h"
#include "ui/bars/zqBarServices.h"
#include "ui/bars/zqBarItemControls.h"
#include "ui/bars/zqBarToolbars.h"
#include "ui/ribbon/skins/zqRibbonSkins.h"
#include "ui/bartexts/zqBarStrs.h"
#include "ui/ribbon/zqRibbon.h"
#include "ui/ribbon/zqRibbonQuickAccessPopup.h"

QV_CLASS_IMPL(TzqRibbonQuickAccessPainter, TzqRibbonBarPainter)
QV_CLASS_IMPL(TzqRibbonQuickAccessBarControlViewInfo, TzqBarControlViewInfo)
QV_CLASS_IMPL(TzqRibbonQuickAccessBarControl, TzqRibbonCustomBarControl)
QV_CLASS_IMPL(TzqRibbonQuickAccessPopupSubItem, TzqBarSubItem)
QV_CLASS_IMPL(TzqRibbonQuickAccessPopupSubItemButton, TzqBarButton)

// ---- painter ----------------------------------------------------------------------------------

Integer TzqRibbonQuickAccessPainter::RibbonRowHeight() {
  TzqCustomRibbon* ribbon = Ribbon();
  // Without a groups painter the height is 0, and MarkArrowWidth still yields a width of 1 from
  // it.
  if (ribbon == nullptr || ribbon->GroupsPainter() == nullptr) return 0;
  return ribbon->GroupsPainter()->GetGroupRowHeight(GetSmallIconSize(), ribbon->Fonts()->GetGroupFont());
}

// Setting the lowest bit makes the width odd: a row height of 22 gives 24 / 2 = 12, then 13, and a
// height of 24 gives 26 / 2 = 13, which stays 13.
Integer TzqRibbonQuickAccessPainter::MarkArrowWidth() { return ((RibbonRowHeight() + 2) / 2) | 1; }

Integer TzqRibbonQuickAccessPainter::MarkButtonOffset() {
  TzqCustomRibbon* ribbon = Ribbon();
  // The colour scheme and the view info are both needed, because the gap depends on the skin and
  // on where the toolbar stands; lacking either, the arrow has no gap.
  if (ribbon == nullptr || ribbon->ColorScheme() == nullptr || ribbon->ViewInfo() == nullptr) return 0;
  return ribbon->ColorScheme()->GetQuickAccessToolbarMarkButtonOffset(ribbon->ViewInfo()->IsApplicationButtonNearQAT(),
                                                                      ribbon->ViewInfo()->IsQATBelowRibbon());
}

Integer TzqRibbonQuickAccessPainter::MarkSizeX(TCustomzqBarControl*) { return MarkArrowWidth() + MarkButtonOffset(); }

TRect TzqRibbonQuickAccessPainter::BarMarkRect(TCustomzqBarControl* ABarControl) {
  return BarMarkItemRect(ABarControl);
}

TRect TzqRibbonQuickAccessPainter::BarMarkItemRect(TCustomzqBarControl* ABarControl) {
  TRect R = ABarControl->ClientRect();
  // MarkSizeX includes the offset, so adding it here cancels it and leaves the arrow alone. With a
  // right edge of 200, an offset of 7 and an arrow of 13 the left edge is 200 + 7 - 20 = 187, and
  // the gap lies to the left of the rectangle.
  R.Left = R.Right + MarkButtonOffset() - MarkSizeX(ABarControl);
  return R;
}

void TzqRibbonQuickAccessPainter::BarFillBackground(TCustomzqBarControl* ABarControl, TcxCanvas* ACanvas) {
  TzqCustomRibbon* ribbon = Ribbon();
  TcxCanvas* canvas = ACanvas;
  // Both windows must exist, because the toolbar's position is converted through the screen into
  // ribbon coordinates below.
  if (ribbon == nullptr || canvas == nullptr || !ribbon->HandleAllocated() || !ABarControl->HandleAllocated()) return;
  TzqRibbonViewInfo* vi = ribbon->ViewInfo();
  const bool inCaption = vi->IsQATAtNonClientArea();
  // A black GDI fill leaves the alpha at zero, which the desktop composition shows as clear glass.
  if (inCaption && vi->UseGlass()) canvas->FillRect(ABarControl->ClientRect(), clBlack);
  // Drawn in ribbon coordinates, so the toolbar's band lines up with the ribbon's.
  const TPoint at = ribbon->ScreenToClient(ABarControl->ClientToScreen(TPoint{0, 0}));
  // Moving the window origin by the toolbar's place in the ribbon lets the ribbon's drawing land
  // correctly in this canvas. With the toolbar at (40, 3) and an origin of (0, 0), the origin
  // becomes (40, 3), so the ribbon's point (40, 3) falls on the toolbar's (0, 0).
  const TPoint origin = canvas->WindowOrg();
  canvas->SetWindowOrg(TPoint{origin.X + at.X, origin.Y + at.Y});
  // In the caption the form's caption helper paints what lies behind; without a helper the
  // ribbon's painter draws the toolbar's band there too.
  if (inCaption && ribbon->FormCaptionHelper())
    ribbon->FormCaptionHelper()->UpdateCaptionArea(canvas);
  else if (ribbon->Painter())
    ribbon->Painter()->DrawQuickAccessToolbar(canvas, vi->QuickAccessToolbarBounds(), true);
  // The caller's canvas gets its old origin back, since later drawing on it expects toolbar
  // coordinates.
  canvas->SetWindowOrg(origin);
}

void TzqRibbonQuickAccessPainter::BarDrawMarkElements(TCustomzqBarControl* ABarControl, HDC DC, const TRect& R) {
  TzqCustomRibbon* ribbon = Ribbon();
  TzqCustomRibbonSkin* skin = ribbon ? ribbon->ColorScheme() : nullptr;
  // The caption's arrow is meant for the toolbar itself with all its items in view. A truncated
  // row, glass, or the drop-down window, which can share this painter, leaves the mark to the
  // inherited drawing.
  const bool onCaption = skin && ribbon->ViewInfo()->IsQATAtNonClientArea() && !ribbon->ViewInfo()->UseGlass() &&
                         !ABarControl->IsTruncated() &&
                         dynamic_cast<TzqRibbonQuickAccessPopupBarControl*>(ABarControl) == nullptr;
  if (!onCaption) {
    TzqRibbonBarPainter::BarDrawMarkElements(ABarControl, DC, R);
    return;
  }
  const TzqBarMarkState mark = ABarControl->GetMarkState();
  // These state numbers belong to the caption arrow and differ from those passed to DrawPart for
  // the background: a selected mark is 2 here but 3 there, while a pressed one is 4 in both.
  skin->DrawCaptionMarkArrow(DC, R, mark == msSelected ? 2 : mark == msPressed ? 4 : 0);
}

void TzqRibbonQuickAccessPainter::BarDrawMarkBackground(TCustomzqBarControl* ABarControl, HDC DC, const TRect& R,
                                                        HBRUSH) {
  const TzqBarMarkState mark = ABarControl->GetMarkState();
  // A mark at rest paints nothing here, so the background already filled stays visible behind the
  // arrow.
  if (mark == msNone) return;
  if (IzqSkin* skin = GetSkin()) skin->DrawPart(DC, R, 3, mark == msPressed ? 4 : 3);
}

void TzqRibbonQuickAccessPainter::ComboControlDrawArrowButton(TzqBarItemControlDrawParams* ADrawParams,
                                                              const TRect& ARect, bool AInClientArea) {
  TzqBarItemControl* control = ADrawParams ? ADrawParams->BarItemControl() : nullptr;
  TCustomzqBarControl* bar = control ? control->Parent() : nullptr;
  TcxCanvas* target = ADrawParams ? ADrawParams->Canvas : nullptr;
  // The detour through a bitmap is for glass alone, and an empty rectangle would ask for a bitmap
  // without pixels; these cases draw straight to the target.
  if (AInClientArea || bar == nullptr || !bar->IsOnGlass() || target == nullptr || ARect.Width() <= 0 ||
      ARect.Height() <= 0) {
    TzqRibbonBarPainter::ComboControlDrawArrowButton(ADrawParams, ARect, AInClientArea);
    return;
  }
  TcxBitmap32 bitmap(ARect.Width(), ARect.Height(), true);
  // The inherited method draws on the canvas found in the parameters, so swapping that canvas
  // redirects it. The guard is declared after the bitmap and therefore runs before the bitmap
  // dies, which keeps the parameters from holding a dead canvas even if the drawing throws.
  ADrawParams->Canvas = bitmap.cxCanvas();
  auto restore = ScopeExit([&] { ADrawParams->Canvas = target; });
  // The bitmap covers just the arrow, so the rectangle starts at zero here and ARect's corner
  // comes back in the final copy.
  TzqRibbonBarPainter::ComboControlDrawArrowButton(ADrawParams, TRect{0, 0, ARect.Width(), ARect.Height()},
                                                   AInClientArea);
  // GDI drawing does not maintain the alpha channel, so it has to be set before the copy or the
  // glass would show through the arrow.
  bitmap.MakeOpaque();
  BitBlt(target->Handle(), ARect.Left, ARect.Top, ARect.Width(), ARect.Height(), bitmap.cxCanvas()->Handle(), 0, 0,
         SRCCOPY);
}

// ---- dock -------------------------------------------------------------------------------------

void TzqRibbonQuickAccessDockControl::ArrangeRows() {
  // The ribbon hears of the change before the rows are arranged; while it is being destroyed it is
  // left alone.
  if (FRibbon && !FRibbon->ComponentState().Contains(csDestroying)) FRibbon->Changed();
  TzqCustomRibbonDockControl::ArrangeRows();
}

void TzqRibbonQuickAccessDockControl::VisibleChanged() {
  // The news goes to the ribbon without an inherited call, and only while the ribbon is not being
  // destroyed and its bar manager can be used.
  if (FRibbon && !FRibbon->IsDestroying() && FRibbon->IsBarManagerAvailable()) FRibbon->Changed();
}

void TzqRibbonQuickAccessDockControl::CalcDockSize() {
  // Once the ribbon has a window the dock works out no size of its own here; the inherited
  // calculation serves the time before that.
  if (FRibbon == nullptr || !FRibbon->HandleAllocated()) TzqCustomRibbonDockControl::CalcDockSize();
}

void TzqRibbonQuickAccessDockControl::FillBackground(HDC DC, const TRect& ARect, TColor, HBRUSH) {
  if (!FRibbon || !FRibbon->HandleAllocated() || !HandleAllocated() || Parent() == nullptr) return;
  TCanvas canvas;
  canvas.SetHandle(DC);
  TcxCanvas cx(&canvas);
  cxGraphics::PaintParentUnderControl(this, &cx, ARect, false);
  // The DC belongs to the caller, so the canvas lets go of it before being destroyed.
  canvas.SetHandle(nullptr);
}

// ---- bar control ------------------------------------------------------------------------------

TzqRibbonQuickAccessBarControl::TzqRibbonQuickAccessBarControl(TComponent* AOwner) : TzqRibbonCustomBarControl(AOwner) {
  // WMPaint reads this setting: without double buffering the toolbar would not take the buffered
  // path on glass.
  SetDoubleBuffered(true);
}

TzqRibbonQuickAccessBarControl::~TzqRibbonQuickAccessBarControl() = default;

void TzqRibbonQuickAccessBarControl::CreateWnd() {
  // While the flag is set CalcBarSizeForWidth answers with an empty size, so a size request
  // arriving in the middle of window creation does not start creating item controls. The guard
  // clears it even when creation throws.
  FIsWindowCreation = true;
  auto done = ScopeExit([&] { FIsWindowCreation = false; });
  TzqRibbonCustomBarControl::CreateWnd();
  // The bitmap object survives a recreated window, but its picture is drawn again each time, so it
  // follows the colour scheme in force then.
  if (!FDefaultGlyph) FDefaultGlyph = std::make_unique<TBitmap>();
  PrepareDefaultGlyph(FDefaultGlyph.get());
}

void TzqRibbonQuickAccessBarControl::PrepareDefaultGlyph(TBitmap* ABitmap) {
  TzqCustomRibbon* ribbon = GetRibbon();
  if (ABitmap == nullptr) return;
  const Integer size = 16;
  ABitmap->SetPixelFormat(pf32bit);
  ABitmap->SetSize(size, size);
  const TRect R{0, 0, size, size};
  ABitmap->Canvas()->Brush()->SetColor(clBlack);
  // The fill wipes what an earlier call drew. Without a ribbon or colour scheme the glyph stays a
  // plain black square.
  ABitmap->Canvas()->FillRect(R);
  if (ribbon && ribbon->ColorScheme())
    ribbon->ColorScheme()->DrawQuickAccessToolbarDefaultGlyph(ABitmap->Canvas()->Handle(), R);
}

// Null until CreateWnd has run for the first time.
TBitmap* TzqRibbonQuickAccessBarControl::GetDefaultItemGlyph() { return FDefaultGlyph.get(); }

bool TzqRibbonQuickAccessBarControl::IsOnGlass() {
  TzqCustomRibbon* ribbon = GetRibbon();
  return ribbon && ribbon->ViewInfo() && ribbon->ViewInfo()->IsQATOnGlass();
}

void TzqRibbonQuickAccessBarControl::DrawItemControl(TzqBarItemControl* AControl, TcxCanvas* ACanvas, const TRect& R) {
  if (!IsOnGlass() || R.Width() <= 0 || R.Height() <= 0) {
    TzqRibbonCustomBarControl::DrawItemControl(AControl, ACanvas, R);
    return;
  }
  const TRect client = ClientRect();
  // The bitmap has the size of the whole client area and is kept between items and paints, so R
  // means the same place in it as in the window and needs no shifting.
  if (!FBitmap) FBitmap = std::make_unique<TcxBitmap32>(client.Width(), client.Height(), true);
  if (FBitmap->Width() != client.Width() || FBitmap->Height() != client.Height())
    FBitmap->SetSize(client.Width(), client.Height());
  HDC target = ACanvas->Handle();
  HDC scratch = FBitmap->cxCanvas()->Handle();
  // The item over what lies behind it, as it would draw on the window itself.
  BitBlt(scratch, R.Left, R.Top, R.Width(), R.Height(), target, R.Left, R.Top, SRCCOPY);
  TzqRibbonCustomBarControl::DrawItemControl(AControl, FBitmap->cxCanvas(), R);
  // The alpha is set after the item has drawn and before the copy, because the item's GDI text
  // would otherwise leave transparent pixels.
  FBitmap->MakeOpaque();
  BitBlt(target, R.Left, R.Top, R.Width(), R.Height(), scratch, R.Left, R.Top, SRCCOPY);
}

void TzqRibbonQuickAccessBarControl::WMPaint(TMessage& Message) {
  TzqCustomRibbon* ribbon = GetRibbon();
  // The toolbar's position does not matter here: the buffered path is chosen as soon as the ribbon
  // uses glass.
  const bool glass = ribbon && ribbon->ViewInfo() && ribbon->ViewInfo()->UseGlass();
  if (ribbon && ribbon->ComponentState().Contains(csDestroying)) {
    // The ribbon is going: nothing to draw, and nothing left to ask again.
    if (Message.WParam == 0) ValidateRect(Handle(), nullptr);
    Message.Result = 0;
    return;
  }
  // A message that brings its own DC is a request to draw there, so it must not go through
  // BeginPaint; the inherited handler serves it, as it does a toolbar without buffering or glass.
  if (Message.WParam != 0 || !DoubleBuffered() || !glass) {
    TzqRibbonCustomBarControl::WMPaint(Message);
    return;
  }
  PAINTSTRUCT ps{};
  HDC dc = BeginPaint(Handle(), &ps);
  HDC buffered = nullptr;
  // The top-down DIB has 32 bits a pixel, so the alpha values that glass depends on survive until
  // the copy.
  HPAINTBUFFER buffer = zqUxTheme::CallBeginBufferedPaint(dc, &ps.rcPaint, BPBF_TOPDOWNDIB, nullptr, &buffered);
  if (buffer) {
    // The background has to come first, as the items printed by the next message lie over it.
    Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(buffered), reinterpret_cast<LPARAM>(buffered));
    Perform(WM_PRINTCLIENT, reinterpret_cast<WPARAM>(buffered), PRF_CLIENT);
    // TRUE copies the buffer to the window's DC, which must happen before EndPaint releases that
    // DC.
    zqUxTheme::CallEndBufferedPaint(buffer, TRUE);
  } else {
    // No paint buffer from the system: a memory bitmap of the update rectangle does the same.
    qvPaintBuffer::PaintOffScreen(
        this, dc, ps.rcPaint, [this](HDC mem) { Perform(WM_PRINTCLIENT, reinterpret_cast<WPARAM>(mem), PRF_CLIENT); });
  }
  EndPaint(Handle(), &ps);
}

bool TzqRibbonQuickAccessBarControlViewInfo::IsLastControl(TzqBarItemControl* AControl) {
  // The answer comes from the flag set by CalcItemsLayout, not from the position in the list, so
  // it is meaningful after a layout has run.
  return AControl && AControl->LastInRow();
}

TCustomzqBarControlViewInfoFactory TzqRibbonQuickAccessBarControl::GetViewInfoClass() {
  return [](TCustomzqBarControl* b) -> TCustomzqBarControlViewInfo* {
    return new TzqRibbonQuickAccessBarControlViewInfo(b);
  };
}

TzqCustomRibbon* TzqRibbonQuickAccessBarControl::GetRibbon() {
  // A bar docked elsewhere, or not at all, fails the cast and so has no ribbon.
  auto* dock = Bar() ? dynamic_cast<TzqRibbonQuickAccessDockControl*>(Bar()->RealDockControl()) : nullptr;
  return dock ? dock->Ribbon() : nullptr;
}

TzqBarPainter* TzqRibbonQuickAccessBarControl::GetPainter() {
  auto* dock = Bar() ? dynamic_cast<TzqRibbonQuickAccessDockControl*>(Bar()->RealDockControl()) : nullptr;
  // Away from the quick access dock the inherited painter is used, so callers that need this
  // toolbar's own measures cast the result and check it.
  return dock ? dock->GetPainter() : TzqRibbonCustomBarControl::GetPainter();
}

bool TzqRibbonQuickAccessBarControl::HasMark() {
  TzqCustomRibbon* ribbon = GetRibbon();
  return ribbon && !ribbon->GetValidPopupMenuItems().Empty();
}

Integer TzqRibbonQuickAccessBarControl::GetMarkSize() {
  TzqBarPainter* painter = GetPainter();
  return HasMark() && painter ? painter->MarkSizeX(this) : 0;
}

TzqBarItemViewLevel TzqRibbonQuickAccessBarControl::GetInitialViewLevel(TzqBarItemControl* AControl) {
  if (AControl == nullptr || AControl->ViewInfo() == nullptr || AControl->GetDefaultViewSize() != cvsLarge)
    return ivlDefault;
  // A large command shows as the others here: small, with its caption only
  // when its paint style asks for one.
  const TzqBarItemViewLevels allowed = AControl->ViewInfo()->AllowedViewLevels();
  const TzqBarPaintStyle style = AControl->ItemLink() ? AControl->ItemLink()->PaintStyle() : psStandard;
  const bool text = style == psCaption || style == psCaptionGlyph;
  const TzqBarItemViewLevel small = text ? ivlSmallIconWithText : ivlSmallIcon;
  // An item with the standard paint style asks for the small icon. If its view info does not allow
  // that but allows the icon with text, it gets the text as well; if neither is allowed, the
  // default level remains.
  return allowed.Contains(small) ? small : allowed.Contains(ivlSmallIconWithText) ? ivlSmallIconWithText : ivlDefault;
}

Integer TzqRibbonQuickAccessBarControl::CalcMaxControlHeight(TzqBarDockingStyle AStyle) {
  auto* painter = dynamic_cast<TzqRibbonQuickAccessPainter*>(GetPainter());
  const Integer row = painter ? painter->RibbonRowHeight() : 0;
  // A hidden toolbar reports the bare row height without asking its items.
  if (!Visible()) return row;
  return std::max(TzqRibbonCustomBarControl::CalcMaxControlHeight(AStyle), row);
}

TSize TzqRibbonQuickAccessBarControl::CalcBarSizeForWidth(Integer AMaxWidth) {
  // A hidden toolbar takes no room; a popup bar is measured whatever its bar's visibility.
  if ((!IsPopupBar() && !(Bar() && Bar()->Visible())) || FIsWindowCreation) return TSize{0, 0};
  Integer cx = GetMarkSize();
  Integer cy = CalcMaxControlHeight(dsTop);
  TzqBarItemLinks* links = ItemLinks();
  for (Integer i = 0; links && i < links->CanVisibleItemCount(); ++i) {
    TzqBarItemLink* link = links->CanVisibleItems(i);
    // Widths come from the item controls, so a missing control is made on demand; a link that
    // still has none is passed over.
    if (link->Control() == nullptr) link->CreateControl();
    TzqBarItemControl* control = link->Control();
    if (control == nullptr) continue;
    const Integer width = control->WidthInParent();
    // Measuring stops at the first item that does not fit, even if a narrower one follows, since
    // the row has no gaps. With 100 available, a mark of 20 and items of 30, 40 and 25, the width
    // grows to 50 and 90, then 115 is too much and 90 remains.
    if (cx + width > AMaxWidth) break;
    cx += width;
    cy = std::max(cy, control->HeightInParent());
  }
  // When no item has added any width, the gap before the arrow separates nothing and is dropped: a
  // mark of 20 with a gap of 7 leaves 13.
  if (HasMark() && cx == GetMarkSize())
    if (auto* painter = dynamic_cast<TzqRibbonQuickAccessPainter*>(GetPainter())) cx -= painter->MarkButtonOffset();
  const TRect O = GetContentOffsets();
  return TSize{cx + O.Left + O.Right, cy + O.Top + O.Bottom};
}

void TzqRibbonQuickAccessBarControl::CalcItemsLayout() {
  const TRect O = GetContentOffsets();
  const TRect client = ClientRect();
  const Integer mark = GetMarkSize();
  Integer x = O.Left;
  SetTruncated(false);
  TzqBarItemLinks* links = ItemLinks();
  // The links that no longer fit keep no place of a wider layout.
  if (links) links->ClearItemRects();
  TzqBarItemLink* last = nullptr;
  TzqBarItemLink* first = nullptr;
  for (Integer i = 0; links && i < links->VisibleItemCount(); ++i) {
    TzqBarItemLink* link = links->VisibleItems(i);
    if (link->Control() == nullptr) link->CreateControl();
    TzqBarItemControl* control = link->Control();
    if (control == nullptr) continue;
    if (first == nullptr) first = link;
    // The flag of an earlier layout is cleared as each link is reached; the last item placed gets
    // it back after the loop.
    control->SetLastInRow(false);
    const Integer width = control->WidthInParent();
    // An item may end exactly where the mark begins. With a client width of 100 and a mark of 20,
    // an item of 30 at x = 50 fits, while one of 31 truncates the row and ends the layout.
    if (client.Width() - mark < x + width) {
      SetTruncated(true);
      break;
    }
    link->SetItemRect(TRect{x, O.Top, x + width, client.Height() - O.Bottom});
    link->SetRowHeight(client.Height());
    x += width;
    last = link;
  }
  // If not even the first item fits, it still counts as the last in the row, although it has been
  // given no rectangle.
  if (last == nullptr) last = first;
  if (last && last->Control()) last->Control()->SetLastInRow(true);
}

TClass TzqRibbonQuickAccessBarControl::GetQuickControlClass() {
  return TzqRibbonQuickAccessPopupBarControl::StaticClass();
}

TzqRibbonQuickAccessPopupBarControl* TzqRibbonQuickAccessBarControl::PopupBarControl() const {
  return dynamic_cast<TzqRibbonQuickAccessPopupBarControl*>(QuickPopup());
}

void TzqRibbonQuickAccessBarControl::AddQuickCustomizeItem(TzqBarItemLinks* ALinks) {
  TzqBarDesignController* controller = zqBar::SharedDesignController();
  if (controller == nullptr || ALinks == nullptr) return;
  // The entries of the menus opened before go: each opening makes its own.
  controller->ClearInternalItems();
  TzqBarItemLink* link =
      controller->AddInternalItem(ALinks, TzqRibbonQuickAccessPopupSubItem::StaticClass(), String(), TNotifyEvent());
  auto* item = link ? dynamic_cast<TzqRibbonQuickAccessPopupSubItem*>(link->Item()) : nullptr;
  if (item == nullptr) return;
  // The sub-menu is filled at the moment it opens, so its check marks show which links are visible
  // then. Its former entries are cleared first, otherwise a second opening would list them twice.
  item->SetOnPopup(TNotifyEvent([this, item, controller](TObject*) {
    controller->ClearItemLinks(item->ItemLinks());
    FillQuickCustomizePopup(item->ItemLinks());
  }));
}

void TzqRibbonQuickAccessBarControl::FillQuickCustomizePopup(TzqBarItemLinks* ALinks) {
  TzqBarDesignController* controller = zqBar::SharedDesignController();
  TzqCustomRibbon* ribbon = GetRibbon();
  if (controller == nullptr || ALinks == nullptr || ribbon == nullptr) return;
  TzqBarItemLinks* links = ItemLinks();
  // The captioned separator heads the check entries and is left out when the toolbar has no items
  // to list.
  if (links && links->AvailableItemCount() > 0) {
    controller->AddInternalItem(ALinks, TzqBarSeparator::StaticClass(), ResolveResourceString(&zqSBAR_CUSTOMIZEQAT),
                                TNotifyEvent());
    for (Integer i = 0; i < links->AvailableItemCount(); ++i) {
      TzqBarItemLink* link = links->AvailableItems(i);
      TzqBarItemLink* entry = controller->AddInternalItem(ALinks, TzqRibbonQuickAccessPopupSubItemButton::StaticClass(),
                                                          link->Caption(), TNotifyEvent());
      auto* button = entry ? dynamic_cast<TzqRibbonQuickAccessPopupSubItemButton*>(entry->Item()) : nullptr;
      if (button == nullptr) continue;
      button->SetLink(link);
      button->SetButtonStyle(bsChecked);
      // The check mark starts from the link's visibility; DoClick later carries it the other way.
      button->SetDown(link->Visible());
    }
  }
  // The ribbon's commands are added even when the toolbar has no items.
  ribbon->QuickAccessToolbar()->AddContextMenuItems(ALinks);
}

TzqRibbonQuickAccessPopupSubItemButton::~TzqRibbonQuickAccessPopupSubItemButton() { DestroyObjectLink(FLink); }

TzqBarItemLink* TzqRibbonQuickAccessPopupSubItemButton::Link() const {
  // The cast holds because SetLink stores nothing but a TzqBarItemLink in the object link.
  return FLink ? static_cast<TzqBarItemLink*>(FLink->Ref) : nullptr;
}

void TzqRibbonQuickAccessPopupSubItemButton::SetLink(TzqBarItemLink* Value) {
  // The former object link is given up before a new one is made, so the button holds at most one;
  // a null value just detaches it.
  DestroyObjectLink(FLink);
  FLink = Value ? CreateObjectLink(Value) : nullptr;
}

void TzqRibbonQuickAccessPopupSubItemButton::DoClick() {
  // The inherited click can run handlers that destroy this button. The object link tells whether
  // that happened, and no member may be touched once its Ref is null.
  TcxObjectLink* alive = CreateObjectLink(this);
  auto release = ScopeExit([&] { DestroyObjectLink(alive); });
  TzqBarButton::DoClick();
  if (alive->Ref == nullptr) return;
  // The inherited click has already switched the button, so Down is the new state. Nothing happens
  // if the toolbar's link has gone in the meantime.
  if (TzqBarItemLink* link = Link()) link->SetVisible(Down());
}
