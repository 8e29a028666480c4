#include "ui/bars/zqBarControl.h"

#include <algorithm>

#include "core/NumConv.h"
#include "core/ScopeGuard.h"
#include "framework/Forms.h"
#include "platform/WinCtrl.h"
#include "platform/WinGdi.h"
#include "platform/WinText.h"
#include "platform/WinUser.h"
#include "ui/bars/zqBarDraw.h"
#include "ui/bars/zqBarItemControls.h"
#include "ui/bars/zqBarManager.h"
#include "ui/bars/zqBarServices.h"
#include "ui/foundation/cxClasses.h"
#include "ui/foundation/cxControls.h"
#include "ui/foundation/cxGraphics.h"

// ---- TCustomzqBarControlViewInfo -----------------------------------------------------------------

QV_CLASS_IMPL(TCustomzqBarControlViewInfo, TObject)

void TCustomzqBarControlViewInfo::ResetLayout() {
  FItemControls.Clear();
  FSeparators.clear();
}

TzqBarItemControl* TCustomzqBarControlViewInfo::GetItemControlViewInfo(Integer AIndex) const {
  return AIndex >= 0 && AIndex < FItemControls.Count() ? static_cast<TzqBarItemControl*>(FItemControls.Items(AIndex))
                                                       : nullptr;
}

void TCustomzqBarControlViewInfo::SetSeparatorInfo(Integer AIndex, const TzqBarSeparatorInfo& AInfo) {
  FSeparators[size_t(AIndex)].Bounds = AInfo.Bounds;
  FSeparators[size_t(AIndex)].Kind = AInfo.Kind;
}

bool TCustomzqBarControlViewInfo::IsAssociatedWithSeparator(TzqBarItemControl* AControl, Integer& AIndex) const {
  for (size_t i = 0; i < FSeparators.size(); ++i)
    if (FSeparators[i].AssociatedItemControl == AControl) {
      AIndex = Integer(i);
      return true;
    }
  return false;
}

void TCustomzqBarControlViewInfo::AppendSeparatorInfo(const TRect& ABounds, TzqBarSeparatorKind AKind,
                                                      TzqBarItemControl* AControl) {
  FSeparators.push_back({ABounds, AKind, AControl});
}

// ---- TCustomzqBarControl -------------------------------------------------------------------------

QV_CLASS_IMPL(TCustomzqBarControl, TCustomControl)

TCustomzqBarControl::TCustomzqBarControl(TComponent* AOwner)
    : TCustomControl(AOwner), FCanvas(new TcxCanvas(Canvas())), FBackgroundTempBitmap(new TBitmap) {
  zqBar::AddLiveBarControl(this);
  UpdateDoubleClicks();
  SetColor(clBtnFace);
  SetVisible(false);
  SetBounds(100, 100, 50, 30);
}

TCustomzqBarControl::~TCustomzqBarControl() {
  BeforeDestruction();
  TzqBarManager* manager = BarManager();
  if (manager) {
    manager->StopMouseTracking(this);
    manager->ForgetHintObject(this);
  }
  DoDestroy();
  if (manager && manager->SelectedItem() && FItemLinks && ContainsItemControl(manager->SelectedItem())) {
    manager->SetSelectedItem(nullptr);
    manager->HideHint();
  }
  if (HandleAllocated()) DestroyHandle();
  DoDestroyControls();
  if (FItemLinks && FItemLinks->BarControl() == this) FItemLinks->SetBarControl(nullptr);
  DestroyingBar();
  zqBar::RemoveLiveBarControl(this);
  ResetLinksToObject(this);
  FViewInfo.reset();
  FState.Include(bsDestroyed);
}

void TCustomzqBarControl::BeforeDestruction() {
  FState.Include(bsDestroying);
  if (FChildBar && !FChildBar->FState.Contains(bsDestroying)) {
    TCustomzqBarControl* child = FChildBar;
    FChildBar = nullptr;
    delete child;
  }
  if (FParentBar && FParentBar->FChildBar == this) FParentBar->FChildBar = nullptr;
  FParentBar = nullptr;
}

TCustomzqBarControlViewInfo* TCustomzqBarControl::ViewInfo() {
  if (!FViewInfo && !FState.Contains(bsDestroying)) FViewInfo.reset(GetViewInfoClass()(this));
  return FViewInfo.get();
}

TzqBarManager* TCustomzqBarControl::BarManager() const { return dynamic_cast<TzqBarManager*>(Owner()); }

void TCustomzqBarControl::SetItemLinks(TzqBarItemLinks* Value) {
  if (FItemLinks == Value) return;
  if (FItemLinks && FItemLinks->BarControl() == this) FItemLinks->SetBarControl(nullptr);
  FItemLinks = Value;
  if (FItemLinks) FItemLinks->SetBarControl(this);
}

void TCustomzqBarControl::SetParentBar(TCustomzqBarControl* Value) {
  FParentBar = Value;
  if (Value) Value->FChildBar = this;
}

TcxCanvas* TCustomzqBarControl::BarCanvas() {
  if (HandleAllocated()) {
    FActiveCanvas.reset();
    UpdateCanvasFont();
    return FCanvas.get();
  }
  // Measuring before the window exists must not make it.
  if (!FActiveCanvas) FActiveCanvas = std::make_unique<TcxScreenCanvas>();
  UpdateCanvasFont();
  return FActiveCanvas.get();
}

TzqBarPainter* TCustomzqBarControl::GetPainter() {
  if (FPainter) return FPainter;
  if (FParentBar) return FParentBar->GetPainter();
  return BarManager() ? BarManager()->DefaultPainter() : nullptr;
}

bool TCustomzqBarControl::IsLocked() {
  return FLockCount > 0 || (BarManager() && BarManager()->IsUpdateLocked());
}

Integer TCustomzqBarControl::GetNormalItemHeight() {
  TzqBarPainter* painter = GetPainter();
  return painter ? painter->SubMenuControlNormalItemHeight() : 19;
}

TzqBarBehaviorOptions TCustomzqBarControl::GetBehaviorOptions() {
  if (FParentBar) return FParentBar->GetBehaviorOptions();
  return {bboAllowDetach, bboAllowSelectWindowItemsWithoutFocusing, bboExtendItemWhenAlignedToClient};
}

TFont* TCustomzqBarControl::GetEditFont() { return BarManager() ? BarManager()->EditFont() : Font(); }

Integer TCustomzqBarControl::GetItemGroupOffset(TzqBarItemLink* ALink) {
  return ALink->BeginGroup() && ALink->VisibleIndex() > 0 ? GetBeginGroupSize() : 0;
}

HBRUSH TCustomzqBarControl::GetToolbarBrush() {
  TzqBarPainter* painter = GetPainter();
  return painter ? painter->BarToolbarBrush(this) : GetSysColorBrush(COLOR_BTNFACE);
}

// ---- owner seam ----

bool TCustomzqBarControl::IsAttachedToOwner() {
  const TRect& O = FOwnerBounds;
  if (O.Width() <= 0 || O.Height() <= 0) return false;
  TRect W = BoundsRect();
  bool overlapX = std::max(O.Left, W.Left) < std::min(O.Right, W.Right);
  bool overlapY = std::max(O.Top, W.Top) < std::min(O.Bottom, W.Bottom);
  if ((O.Bottom == W.Top || O.Top == W.Bottom) && overlapX) return true;
  return (O.Right == W.Left || O.Left == W.Right) && overlapY;
}

TRect TCustomzqBarControl::GetOwnerLinkBounds(bool AOwnerPart) {
  if (FOwnerBounds.Width() <= 0 || FOwnerBounds.Height() <= 0 || !IsAttachedToOwner()) return TRect{};
  TRect B = BoundsRect();
  TRect W{0, 0, B.Width(), B.Height()};
  TRect O{FOwnerBounds.Left - B.Left, FOwnerBounds.Top - B.Top, FOwnerBounds.Right - B.Left,
          FOwnerBounds.Bottom - B.Top};
  // A menu opened beside its owner: work on the transposed rectangles.
  bool horizontal = O.Bottom == W.Top || O.Top == W.Bottom;
  auto transpose = [](TRect& r) { r = TRect{r.Top, r.Left, r.Bottom, r.Right}; };
  if (!horizontal) {
    transpose(W);
    transpose(O);
  }
  TRect R = W;
  bool below = W.Top == O.Bottom;
  if (below)
    R.Bottom = R.Top + 1;
  else
    R.Top = R.Bottom - 1;
  if (AOwnerPart) {
    Integer d = below ? -1 : 1;
    R.Top += d;
    R.Bottom += d;
  }
  R.Left = std::max(W.Left, O.Left) + 1;
  R.Right = std::min(W.Right, O.Right) - 1;
  if (!horizontal) transpose(R);
  if (AOwnerPart) R = TRect{R.Left + B.Left, R.Top + B.Top, R.Right + B.Left, R.Bottom + B.Top};
  return R;
}

bool TCustomzqBarControl::IsAncestorOf(TCustomzqBarControl* ABar) {
  for (TCustomzqBarControl* b = ABar ? ABar->FParentBar : nullptr; b; b = b->FParentBar)
    if (b == this) return true;
  return false;
}

TzqBarItemControl* TCustomzqBarControl::ItemAtPos(const TPoint& P) {
  TCustomzqBarControlViewInfo* viewInfo = ViewInfo();
  for (Integer i = 0; viewInfo && i < viewInfo->ItemControlCount(); ++i) {
    TzqBarItemControl* c = viewInfo->GetItemControlViewInfo(i);
    TRect r = GetItemRect(c);
    if (P.X >= r.Left && P.X < r.Right && P.Y >= r.Top && P.Y < r.Bottom) return c;
  }
  return nullptr;
}

TRect TCustomzqBarControl::GetItemRect(TzqBarItemControl* AControl) {
  if (!AControl || !FItemLinks) return TRect{};
  for (Integer i = 0; i < FItemLinks->Count(); ++i)
    if (FItemLinks->Items(i)->Control() == AControl) return FItemLinks->Items(i)->ItemRect();
  return TRect{};
}

void TCustomzqBarControl::SelectItemControl(TzqBarItemControl* AControl) {
  FSelectedLink = AControl ? AControl->ItemLink() : nullptr;
}

bool TCustomzqBarControl::ContainsItemControl(TzqBarItemControl* AControl) const {
  for (Integer i = 0; AControl && FItemLinks && i < FItemLinks->Count(); ++i)
    if (FItemLinks->Items(i)->Control() == AControl) return true;
  return false;
}

// ---- hints ----

bool TCustomzqBarControl::IsCustomHintSupported() {
  TzqBarPainter* painter = GetPainter();
  return !painter || painter->AllowsCustomHintWindow();
}

bool TCustomzqBarControl::DoHint(bool&, String& AHintText, String& AShortCut) {
  AHintText = GetBarHintText();
  AShortCut.clear();
  return true;
}

TObject* TCustomzqBarControl::CreateHintViewInfo(const String& AHintText, const String& AShortCut) {
  TzqBarPainter* painter = GetPainter();
  return painter ? painter->MakeHintViewInfo(BarManager(), AHintText, AShortCut, nullptr) : nullptr;
}

TPoint TCustomzqBarControl::GetHintPosition(const TPoint& ACursorPos, Integer AHeight) {
  TzqBarPainter* painter = GetPainter();
  if (painter) return painter->GetBarHintPosition(this, GetMarkRect(), ACursorPos, AHeight);
  TPoint p = ACursorPos;
  CalcHintPosition(p, AHeight);
  return p;
}

void TCustomzqBarControl::CalcHintPosition(TPoint& APoint, Integer AHeight) {
  TRect area = cxControls::GetWorkAreaAtPoint(APoint);
  Integer below = APoint.Y + MulDiv(zqBarHints::HintCursorOffset, Screen->PixelsPerInch(), 96);
  if (below + AHeight > area.Bottom && HandleAllocated())
    APoint.Y = ClientToScreen(TPoint{0, 0}).Y - AHeight;
  else
    APoint.Y = below;
}

void TCustomzqBarControl::ActivateBarHint(bool AShow, const String& ACustomHint, TObject* AHintObject) {
  if (TzqBarManager* manager = BarManager()) manager->ActivateHint(AShow, ACustomHint, AHintObject);
}

// ---- mouse tracking ----

TRect TCustomzqBarControl::MouseTrackingRect() {
  if (!HandleAllocated()) return TRect{};
  RECT w{};
  GetWindowRect(Handle(), &w);
  TPoint topLeft = ScreenToClient(TPoint{w.Left, w.Top});
  return TRect{topLeft.X, topLeft.Y, topLeft.X + (w.Right - w.Left), topLeft.Y + (w.Bottom - w.Top)};
}

bool TCustomzqBarControl::ContainsTrackedPoint(const TPoint& P) {
  if (!HandleAllocated()) return false;
  return WindowFromPoint(ClientToScreen(P)) == Handle() || ItemAtPos(P) != nullptr;
}

void TCustomzqBarControl::TrackedAreaLeft() {
  ForgetLastMousePos();
  TzqBarManager* manager = BarManager();
  if (!manager || !manager->IsMouseTracking(this) || KeepsMouseTracking()) return;
  manager->StopMouseTracking(this);
  MouseLeaveBar();
}

void TCustomzqBarControl::MouseLeaveBar() {
  if (!BarManager() || !BarManager()->IsCustomizing()) FViewState = bvsNormal;
  if (FMarkState == msSelected) SetMarkState(msNone);
}

HBRUSH TCustomzqBarControl::LightBrush() { return GetSysColorBrush(COLOR_BTNHIGHLIGHT); }

// ---- edit items ----

TzqBarItemControl* TCustomzqBarControl::EditControlOfWindow(HWND AWnd) {
  if (!AWnd || !FItemLinks) return nullptr;
  for (Integer i = 0; i < FItemLinks->Count(); ++i) {
    TzqBarItemControl* control = FItemLinks->Items(i)->Control();
    auto* edit = dynamic_cast<IzqBarEditWindowControl*>(control);
    if (edit && edit->EditWindowHandle() == AWnd) return control;
  }
  return nullptr;
}

void TCustomzqBarControl::WMCtlColorEditItem(TMessage& Message) {
  TzqBarItemControl* control = EditControlOfWindow(reinterpret_cast<HWND>(Message.LParam));
  TzqBarPainter* painter = GetPainter();
  if (!control || !painter) {
    TCustomControl::WndProc(Message);
    return;
  }
  auto* edit = dynamic_cast<IzqBarEditWindowControl*>(control);
  TColor text = clWindowText, background = clWindow;
  painter->EditGetColors(control, text, background);
  HDC dc = reinterpret_cast<HDC>(Message.WParam);
  SetBkColor(dc, ColorToRGB(background));
  SetTextColor(dc, ColorToRGB(text));
  if (IsOnGlass() && !edit->BufferedPaint()) {
    edit->SetBufferedPaint(true);
    PostMessage(edit->EditWindowHandle(), zqBar::WM_BUFFEREDPAINTEDIT, 0, 0);
  }
  Message.Result = reinterpret_cast<LRESULT>(edit->EditBrush());
}

void TCustomzqBarControl::WMCommandEditItem(TMessage& Message) {
  TCustomControl::WndProc(Message);
  // A change nobody answered goes on to the edit itself.
  if (Message.Result == 0 && HIWORD(Message.WParam) == EN_CHANGE && Message.LParam)
    SendMessage(reinterpret_cast<HWND>(Message.LParam), WM_COMMAND, Message.WParam, Message.LParam);
}

// ---- drawing constants and layout ----

void TCustomzqBarControl::CalcDrawingConsts() {
  TzqBarPainter* painter = GetPainter();
  if (!painter) return;
  FTextSize = painter->GetDefaultTextSize(BarCanvas()->Canvas());
  FRatio = std::max(1.0, double(FTextSize) / GetNormalItemHeight());
  FMenuArrowHeight = std::max(FTextSize / 5, 4);
  FIconAreaSize = painter->GetIconAreaSize(this);
  TBitmap measure;
  measure.Canvas()->Font()->Assign(GetEditFont());
  TSize zero = measure.Canvas()->TextExtent(u"0");
  FEditTextSize = painter->EditTextSize(this, zero.cy);
  FComboBoxArrowWidth = painter->ComboBoxArrowWidth(this, zero.cx);
}

void TCustomzqBarControl::CalcViewInfo() {
  if (FLockCount > 0) return;
  ViewInfo()->Calculate();
}

void TCustomzqBarControl::CalcItemsRect() {
  TRect r = ClientRect();
  TRect o = GetBorderOffsets();
  FItemsRect = TRect{r.Left + o.Left, r.Top + o.Top, r.Right - o.Right, r.Bottom - o.Bottom};
}

void TCustomzqBarControl::CalcItemPositions(Integer AKind, Integer AValue) {
  FVisibleItemsRect = FItemsRect;
  BeforeCalcItemPositions();
  if (FItemLinks)
    for (Integer i = 0; i < FItemLinks->Count(); ++i) FItemLinks->Items(i)->SetItemRect(TRect{});
  if (AKind == 1) {
    Integer bottom = 0;
    CalcColumnItemPositions(AValue, bottom);
  } else if (AKind == 0 || AKind == 2) {
    CalcControlsPositions();
  }
  AfterCalcItemPositions();
}

TRect TCustomzqBarControl::CalcColumnItemRect(TzqBarItemLink* ALink, Integer ATop) {
  return TRect{FVisibleItemsRect.Left, ATop, FVisibleItemsRect.Right, ATop + GetNormalItemHeight()};
}

void TCustomzqBarControl::CalcColumnItemPositions(Integer AFirst, Integer& ABottom) {
  Integer top = FVisibleItemsRect.Top;
  ABottom = top;
  if (!FItemLinks) return;
  for (Integer i = std::max(AFirst, 0); i < FItemLinks->VisibleItemCount(); ++i) {
    TzqBarItemLink* link = FItemLinks->VisibleItems(i);
    TRect r = CalcColumnItemRect(link, top);
    Integer offset = GetItemGroupOffset(link);
    r.Top += offset;
    r.Bottom += offset;
    if (r.Bottom > FVisibleItemsRect.Bottom) {
      if (AllowsPartialItems()) {
        link->SetItemRect(r);
        ABottom = FVisibleItemsRect.Bottom;
      }
      return;
    }
    link->SetItemRect(r);
    top = ABottom = r.Bottom;
  }
}

// ---- the window handle and the item controls ----

void TCustomzqBarControl::CreateWnd() {
  TCustomControl::CreateWnd();
  UpdateFont();
  CalcDrawingConsts();
}

void TCustomzqBarControl::CreateWindowHandle(const TCreateParams& Params) {
  TCustomControl::CreateWindowHandle(Params);
  DoCreateControls();
  UpdateWindowTransparency();
}

void TCustomzqBarControl::DestroyWindowHandle() {
  if (HandleAllocated()) DoDestroyControls();
  TCustomControl::DestroyWindowHandle();
}

void TCustomzqBarControl::DoCreateControls() {
  if (FState.Contains(bsCreatingControls) || FState.Contains(bsDestroyingControls)) return;
  FState.Include(bsCreatingControls);
  auto done = ScopeExit([&] { FState.Exclude(bsCreatingControls); });
  CreateControls();
}

void TCustomzqBarControl::DoDestroyControls() {
  if (FState.Contains(bsCreatingControls) || FState.Contains(bsDestroyingControls)) return;
  FState.Include(bsDestroyingControls);
  auto done = ScopeExit([&] { FState.Exclude(bsDestroyingControls); });
  DestroyControls();
}

void TCustomzqBarControl::CreateControls() {
  if (!FItemLinks) return;
  for (Integer i = 0; i < FItemLinks->CanVisibleItemCount(); ++i) FItemLinks->CanVisibleItems(i)->CreateControl();
}

void TCustomzqBarControl::DestroyControls() {
  if (!FItemLinks) return;
  FSelectedLink = nullptr;
  for (Integer i = 0; i < FItemLinks->Count(); ++i) FItemLinks->Items(i)->DestroyControl();
}

void TCustomzqBarControl::RecreateControls() {
  DoDestroyControls();
  DoCreateControls();
  if (TzqBarManager* manager = BarManager()) manager->RefreshHotTracking(this);
}

void TCustomzqBarControl::RebuildBar(bool ARecreateControls) {
  if (ARecreateControls) RecreateControls();
}

void TCustomzqBarControl::RepaintBar() {
  if (FState.Contains(bsDestroying) || !HandleAllocated() || FState.Contains(bsCreatingControls) ||
      FState.Contains(bsDestroyingControls) || FState.Contains(bsRepaintBar) || IsLocked())
    return;
  FState.Include(bsRepaintBar);
  auto done = ScopeExit([&] { FState.Exclude(bsRepaintBar); });
  FSelectedLink = nullptr;
  RebuildBar(true);
}

void TCustomzqBarControl::HideAll(TzqBarCloseUpReason AReason) {
  if (FState.Contains(bsHideAll)) return;
  FCloseUpReason = AReason;
  FState.Include(bsHideAll);
  TcxObjectLink* alive = CreateObjectLink(this);
  DeactivateBar();
  if (alive->Ref) FState.Exclude(bsHideAll);
  DestroyObjectLink(alive);
}

void TCustomzqBarControl::SetDockingStyle(TzqBarDockingStyle AStyle) {
  if (FDockingStyle == AStyle) return;
  FDockingStyle = AStyle;
  ClearBackgroundCache();
  Perform(CM_FONTCHANGED, 0, 0);
  UpdateWindowTransparency();
}

void TCustomzqBarControl::ClearBackgroundCache() { FBackgroundTempBitmap->SetSize(0, 0); }

void TCustomzqBarControl::UpdateCanvasFont() {
  if (FState.Contains(bsUpdatingCanvasFont)) return;
  FState.Include(bsUpdatingCanvasFont);
  auto done = ScopeExit([&] { FState.Exclude(bsUpdatingCanvasFont); });
  TFont* target = FActiveCanvas ? FActiveCanvas->Font() : Canvas()->Font();
  if (!IsVertical()) {
    target->Assign(Font());
    return;
  }
  // A vertical bar writes its text turned a quarter clockwise.
  LOGFONTW lf{};
  Font()->GetLogFont(lf);
  lf.lfEscapement = -900;
  lf.lfOrientation = -900;
  lf.lfOutPrecision = OUT_TT_ONLY_PRECIS;
  // The canvas font adopts the rotated font object.
  target->SetHandle(CreateFontIndirectW(&lf));
}

// ---- painting ----

bool TCustomzqBarControl::CanDrawItemControl(TzqBarItemControl* AControl) {
  if (FState.Contains(bsDestroying) || !AControl || FState.Contains(bsPaintItem) || IsLocked()) return false;
  if (AControl->IsDestroying()) return false;
  bool linked = false;
  for (Integer i = 0; FItemLinks && i < FItemLinks->Count() && !linked; ++i)
    linked = FItemLinks->Items(i)->Control() == AControl;
  return linked && ViewInfo()->IsItemControlVisible(AControl);
}

void TCustomzqBarControl::DrawItemControls() {
  TcxCanvas* canvas = BarCanvas();
  HDC dc = canvas->Canvas()->Handle();
  for (Integer i = 0; i < ViewInfo()->ItemControlCount(); ++i) {
    TzqBarItemControl* control = ViewInfo()->GetItemControlViewInfo(i);
    if (CanDrawItemControl(control)) DrawItemControlNow(canvas, control);
    TRect r = GetItemRect(control);
    ExcludeClipRect(dc, r.Left, r.Top, r.Right, r.Bottom);
  }
}

void TCustomzqBarControl::DrawItemControlNow(TcxCanvas* ACanvas, TzqBarItemControl* AControl) {
  FState.Include(bsPaintItem);
  auto done = ScopeExit([&] { FState.Exclude(bsPaintItem); });
  FBkBrush = GetToolbarBrush();
  DrawItemControl(AControl, ACanvas, GetItemRect(AControl));
}

void TCustomzqBarControl::DrawItemControl(TzqBarItemControl* AControl, TcxCanvas* ACanvas, const TRect& R) {
  HDC dc = ACanvas->Canvas()->Handle();
  HRGN saved = zqBar::SaveClipRegion(dc);
  auto restore = ScopeExit([&] { zqBar::RestoreClipRegion(dc, saved); });
  IntersectClipRect(dc, R.Left, R.Top, R.Right, R.Bottom);
  AControl->Paint(ACanvas, R, GetPaintType());
}

void TCustomzqBarControl::GetDropTarget(const TPoint& P, TzqBarItemLink*& ALink, bool& AOnSeparator, bool& ABefore,
                                        bool& AVertical) {
  ALink = nullptr;
  AOnSeparator = false;
  ABefore = false;
  AVertical = IsVerticalLayout();
  if (!FItemLinks) return;
  for (Integer i = 0; i < FItemLinks->VisibleItemCount(); ++i) {
    TzqBarItemLink* link = FItemLinks->VisibleItems(i);
    TRect r = link->ItemRect();
    bool inside = P.X >= r.Left && P.X < r.Right && P.Y >= r.Top && P.Y < r.Bottom;
    Integer separator = -1;
    if (!inside && link->Control() && ViewInfo()->IsAssociatedWithSeparator(link->Control(), separator)) {
      TRect s = ViewInfo()->GetSeparatorInfo(separator).Bounds;
      if (P.X >= s.Left && P.X < s.Right && P.Y >= s.Top && P.Y < s.Bottom) {
        AOnSeparator = true;
        if (P.Y < r.Top) AVertical = true;
        r = s;
        inside = true;
      }
    }
    if (!inside) continue;
    ALink = link;
    ABefore = AVertical ? P.Y - r.Top < r.Bottom - P.Y : P.X - r.Left < r.Right - P.X;
    return;
  }
}

void TCustomzqBarControl::UpdateDoubleBuffered() {
  TzqBarPainter* painter = GetPainter();
  bool elsewhere = BarManager() && BarManager()->IsCustomizingElsewhere();
  SetDoubleBuffered(elsewhere || (painter && painter->BarNeedsDoubleBuffering()));
}

void TCustomzqBarControl::UpdateDoubleClicks() {
  TzqBarManager* manager = BarManager();
  bool wants = manager && (manager->GetPaintStyle() != bmsStandard || manager->IsCustomizing());
  TControlStyle style = ControlStyle();
  if (wants)
    style.Include(csDoubleClicks);
  else
    style.Exclude(csDoubleClicks);
  SetControlStyle(style);
}

void TCustomzqBarControl::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_NCPAINT:
      if (PaintsNonClientArea() && HandleAllocated()) {
        TCustomControl::WndProc(Message);
        HDC dc = GetWindowDC(Handle());
        auto release = ScopeExit([&] { ReleaseDC(Handle(), dc); });
        DrawNonClient(dc);
        return;
      }
      break;
    case WM_ERASEBKGND:
      Message.Result = 1;
      return;
    case zqBar::WM_REBUILDBAR:
      RepaintBar();
      return;
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
      WMCtlColorEditItem(Message);
      return;
    case WM_COMMAND:
      WMCommandEditItem(Message);
      return;
    case WM_PAINT:
      if (ComponentState().Contains(csDestroying)) return;
      break;
    default:
      break;
  }
  TCustomControl::WndProc(Message);
}
