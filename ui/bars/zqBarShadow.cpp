/*
 * Computes which strips of shadow a bar window needs and runs each strip as a small window of its
 * own. SetOwnerBounds sorts the opener's and the bar's rectangles into FR1 and FR2, and Refresh
 * throws the old parts away and cuts new strips along the right and lower edges of the pair.
 * AddPart puts each strip into a free slot of FParts, where UpdateBounds builds its alpha picture
 * and shows it if the shadow is visible. Parts reach back through FOwner for the shadow size, the
 * transparency mode and the owner window, so they must not outlive their TzqBarShadow.
 */
#include "ui/bars/zqBarShadow.h"

#include <cmath>

#include "platform/WinGdi.h"
#include "platform/WinUser.h"
#include "ui/bars/zqBarServices.h"

QV_CLASS_IMPL(TzqBarShadowPart, TCustomControl)
QV_CLASS_IMPL(TzqBarShadow, TObject)

namespace {
bool IsEmpty(const TRect& R) { return R.Right <= R.Left || R.Bottom <= R.Top; }
}  // namespace

// ---- TzqBarShadowPart ----------------------------------------------------------------------------

TzqBarShadowPart::TzqBarShadowPart(TzqBarShadow* AOwner, TzqBarShadowPartKind AKind, TzqBarShadowCorners ACorners)
    : TCustomControl(nullptr), FOwner(AOwner), FKind(AKind), FCorners(ACorners), FImage(new TBitmap) {
  SetVisible(false);
}

TzqBarShadowPart::~TzqBarShadowPart() {
  if (HandleAllocated()) DestroyHandle();
}

void TzqBarShadowPart::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  // Replaces the style the base class set, so the window has no frame, caption or child flag.
  Params.Style = WS_POPUP;
  Params.ExStyle = 0;
  if (FOwner->IsTransparent()) Params.ExStyle |= WS_EX_LAYERED;
  TWinControl* owner = FOwner->Owner();
  if (owner && owner->HandleAllocated()) {
    // Makes the strip an owned window of the bar; it also takes over the bar's topmost flag, so
    // both stay in the same z-order band.
    Params.WndParent = owner->Handle();
    if (GetWindowLong(owner->Handle(), GWL_EXSTYLE) & WS_EX_TOPMOST) Params.ExStyle |= WS_EX_TOPMOST;
  }
  Params.WindowClass.style = 0;
}

bool TzqBarShadowPart::IsValid() {
  Integer S = FOwner->ShadowSize();
  return FCorners.Empty() || (Width() >= S && Height() >= S);
}

Byte TzqBarShadowPart::AlphaAt(Integer X, Integer Y) const {
  Integer w = Width();
  if (X < 0 || Y < 0 || X >= w || size_t(Y * w + X) >= FAlpha.size()) return 0;
  return FAlpha[size_t(Y * w + X)];
}

void TzqBarShadowPart::BuildImage() {
  Integer w = Width(), h = Height(), S = FOwner->ShadowSize();
  FAlpha.assign(size_t(std::max(w, 0) * std::max(h, 0)), 0);
  // Emptied first, so a part that is too small leaves here with an empty image and an alpha table
  // of zeros.
  FImage->SetSize(0, 0);
  if (!IsValid() || w <= 0 || h <= 0) return;
  auto at = [&](Integer x, Integer y) -> Byte& { return FAlpha[size_t(y * w + x)]; };
  // Alpha falls by 15 per pixel away from the bar: a strip 4 pixels thick gets 60, 45, 30, 15.
  for (Integer y = 0; y < h; ++y)
    for (Integer x = 0; x < w; ++x) at(x, y) = Byte(FKind == spHorizontal ? 15 * (h - y) : 15 * (w - x));
  // The ends fade out over an S x S square.
  auto fade = [&](Integer x, Integer y, Integer i) {
    if (x < 0 || y < 0 || x >= w || y >= h) return;
    // With S = 4 the factors run 1/5, 2/5, 3/5, 4/5 inwards, so an alpha of 60 becomes 12 at the
    // outermost pixel.
    at(x, y) = Byte(std::lround(at(x, y) * double(i + 1) / (S + 1)));
  };
  for (Integer i = 0; i < S; ++i)
    for (Integer j = 0; j < S; ++j) {
      if (FKind == spHorizontal) {
        if (FCorners.Contains(TzqBarShadowCorner::scLeft)) fade(i, j, i);
        if (FCorners.Contains(TzqBarShadowCorner::scRight)) fade(w - 1 - i, j, i);
      } else if (FCorners.Contains(TzqBarShadowCorner::scTop)) {
        fade(j, i, i);
      }
    }
  FImage->SetPixelFormat(pf32bit);
  FImage->SetSize(w, h);
  for (Integer y = 0; y < h; ++y) {
    auto* row = static_cast<uint32_t*>(FImage->ScanLine(y));
    // Black with premultiplied alpha.
    for (Integer x = 0; x < w; ++x) row[x] = uint32_t(at(x, y)) << 24;
  }
}

void TzqBarShadowPart::UpdateBounds(const TRect& R) {
  SetBounds(R.Left, R.Top, R.Width(), R.Height());
  BuildImage();
  if (FOwner->Visible()) ShowPart();
}

void TzqBarShadowPart::ShowPart() {
  if (!IsValid()) return;
  // HidePart destroys the window, so showing a part creates it again and CreateParams reads the
  // owner's current state.
  HandleNeeded();
  if (FOwner->IsTransparent() && !FImage->Empty()) {
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HGDIOBJ old = SelectObject(dc, FImage->Handle());
    TPoint origin{0, 0}, position{Left(), Top()};
    TSize size{Width(), Height()};
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    // Hands position, size and pixels to the system in one call; the system keeps the picture, so
    // WM_PAINT has nothing to draw.
    zqBar::UpdateLayeredWindowProc(Handle(), screen, &position, &size, dc, &origin, 0, &blend, ULW_ALPHA);
    SelectObject(dc, old);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    FImage->Dormant();
  }
  TWinControl* owner = FOwner->Owner();
  // Asks for the place directly behind the bar window, or the top when there is no owner window.
  HWND after = owner && owner->HandleAllocated() ? owner->Handle() : HWND_TOP;
  SetWindowPos(Handle(), after, Left(), Top(), Width(), Height(), SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

void TzqBarShadowPart::HidePart() {
  if (!HandleAllocated()) return;
  ShowWindow(Handle(), SW_HIDE);
  DestroyHandle();
}

void TzqBarShadowPart::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_NCHITTEST: Message.Result = HTTRANSPARENT; return;
    case WM_ERASEBKGND: Message.Result = 1; return;
    case WM_PAINT: {
      // Without validation the system would go on sending WM_PAINT for the same area.
      ValidateRect(Handle(), nullptr);
      Message.Result = 0;
      return;
    }
    default: TCustomControl::WndProc(Message);
  }
}

// ---- TzqBarShadow --------------------------------------------------------------------------------

TzqBarShadow::~TzqBarShadow() { FreeParts(); }

bool TzqBarShadow::IsTransparent() {
  return zqBar::UpdateLayeredWindowProc && qvWm::LayeredWindowsAvailable() && zqBar::ScreenColorDepth() > 8;
}

Integer TzqBarShadow::ShadowSize() { return IsTransparent() ? 4 : 2; }

Integer TzqBarShadow::PartCount() const {
  Integer n = 0;
  for (const auto& p : FParts) n += p != nullptr;
  return n;
}

TzqBarShadowPart* TzqBarShadow::Parts(Integer AIndex) const {
  for (const auto& p : FParts)
    if (p && AIndex-- == 0) return p.get();
  return nullptr;
}

void TzqBarShadow::SetVisible(bool Value) {
  if (FVisible == Value) return;
  FVisible = Value;
  for (auto& p : FParts)
    if (p) {
      if (Value)
        p->ShowPart();
      else
        p->HidePart();
    }
}

void TzqBarShadow::FreeParts() {
  for (auto& p : FParts) p.reset();
}

void TzqBarShadow::AddPart(TzqBarShadowPartKind AKind, TzqBarShadowCorners ACorners, const TRect& R) {
  if (IsEmpty(R)) return;
  for (auto& p : FParts)
    if (!p) {
      p = std::make_unique<TzqBarShadowPart>(this, AKind, ACorners);
      // The part is already in its slot here; with a visible shadow this call also shows it.
      p->UpdateBounds(R);
      return;
    }
}

void TzqBarShadow::SetOwnerBounds(const TRect& AR1, const TRect& AR2) {
  // Horizontal means that the rectangles meet at a top or bottom edge, or that there is no opener.
  // An opener 0,0,50,20 with a menu 0,20,100,200 touches at y = 20 and counts as horizontal.
  FHorizontal = IsEmpty(AR1) || AR1.Bottom == AR2.Top || AR1.Top == AR2.Bottom;
  FR1 = AR1;
  FR2 = AR2;
  // R1 is the upper (horizontal) or the left (vertical) rectangle.
  if ((FHorizontal && !IsEmpty(AR1) && AR1.Top == AR2.Bottom) || (!FHorizontal && AR1.Left == AR2.Right))
    std::swap(FR1, FR2);
  Refresh();
}

void TzqBarShadow::Refresh() {
  FreeParts();
  const Integer S = ShadowSize();
  // Either arrangement yields at most five strips, the size of FParts. For U = 0,0,50,20, L =
  // 0,20,100,200 and S = 4 the result is three: 50,4,54,20 beside the opener, 4,200,104,204 below
  // the menu and 100,24,104,200 beside it.
  if (FHorizontal) {
    const TRect& U = FR1;
    const TRect& L = FR2;
    bool hasU = !IsEmpty(U);
    if (hasU) AddPart(spVertical, {TzqBarShadowCorner::scTop}, TRect{U.Right, U.Top + S, U.Right + S, U.Bottom});
    AddPart(spHorizontal, {TzqBarShadowCorner::scLeft, TzqBarShadowCorner::scRight},
            TRect{L.Left + S, L.Bottom, L.Right + S, L.Bottom + S});
    if (hasU) {
      if (U.Left + S < L.Left)
        AddPart(spHorizontal, {TzqBarShadowCorner::scLeft}, TRect{U.Left + S, U.Bottom, L.Left, U.Bottom + S});
      if (L.Right < U.Right)
        AddPart(spHorizontal, {TzqBarShadowCorner::scRight}, TRect{L.Right, U.Bottom, U.Right + S, U.Bottom + S});
    }
    if (!hasU || U.Right < L.Right)
      AddPart(spVertical, {TzqBarShadowCorner::scTop}, TRect{L.Right, L.Top + S, L.Right + S, L.Bottom});
    else
      AddPart(spVertical, {}, TRect{L.Right, L.Top, L.Right + S, L.Bottom});
    return;
  }
  const TRect& A = FR1;
  const TRect& B = FR2;
  AddPart(spVertical, {TzqBarShadowCorner::scTop}, TRect{B.Right, B.Top + S, B.Right + S, B.Bottom});
  if (A.Top + S < B.Top)
    AddPart(spVertical, {TzqBarShadowCorner::scTop}, TRect{A.Right, A.Top + S, A.Right + S, B.Top});
  if (B.Bottom < A.Bottom) {
    AddPart(spHorizontal, {TzqBarShadowCorner::scLeft, TzqBarShadowCorner::scRight},
            TRect{A.Left + S, A.Bottom, A.Right + S, A.Bottom + S});
    AddPart(spVertical, {}, TRect{A.Right, B.Bottom, A.Right + S, A.Bottom});
  } else {
    AddPart(spHorizontal, {TzqBarShadowCorner::scLeft}, TRect{A.Left + S, A.Bottom, A.Right, A.Bottom + S});
  }
  if (A.Bottom < B.Bottom)
    AddPart(spHorizontal, {TzqBarShadowCorner::scLeft, TzqBarShadowCorner::scRight},
            TRect{B.Left + S, B.Bottom, B.Right + S, B.Bottom + S});
  else
    AddPart(spHorizontal, {TzqBarShadowCorner::scRight}, TRect{B.Left, B.Bottom, B.Right + S, B.Bottom + S});
}
