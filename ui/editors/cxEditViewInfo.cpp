// Edit view info: the background and border of an editor, its buttons in
// every style, hit testing, hints and the regions to repaint.

#include <algorithm>

#include "framework/Controls.h"
#include "framework/Forms.h"
#include "platform/WinGdi.h"
#include "platform/WinText.h"
#include "platform/WinUser.h"
#include "ui/data/cxCustomData.h"
#include "ui/editors/cxEdit.h"
#include "ui/foundation/cxGeometry.h"
#include "ui/foundation/cxGraphics.h"
#include "ui/editors/cxEditPaintUtils.h"
#include "ui/editors/cxEditUtils.h"
#include "ui/controlbase/cxContainer.h"
#include "ui/controlbase/cxControlsControl.h"
#include "ui/skins/cxLookAndFeels.h"
#include "ui/skins/zqOffice11.h"
#include "ui/skins/zqThemeManager.h"
#include "ui/uxtheme/zqUxTheme.h"

QV_CLASS_IMPL(TcxCustomEditViewInfo, TcxContainerViewInfo)

namespace {

// A rectangle with crossed edges counts as empty too, so callers may shrink or intersect first and
// test afterwards.
bool IsRectEmpty(const TRect& R) { return R.Right <= R.Left || R.Bottom <= R.Top; }
// The right and bottom edges are outside, so of two adjoining buttons only one claims the shared
// edge: 0..10 holds 9 but not 10.
bool PtIn(const TRect& R, const TPoint& P) { return P.X >= R.Left && P.X < R.Right && P.Y >= R.Top && P.Y < R.Bottom; }
// Shared edges count as inside, so a button that exactly fills the border rectangle needs no
// clipping.
bool RectInside(const TRect& AInner, const TRect& AOuter) {
  return AInner.Left >= AOuter.Left && AInner.Top >= AOuter.Top && AInner.Right <= AOuter.Right &&
         AInner.Bottom <= AOuter.Bottom;
}
// A negative D shrinks. Nothing stops the edges from crossing: a width of 3 with D = -2 ends up at
// -1, which IsRectEmpty reports as empty.
TRect Inflate(const TRect& R, Integer D) { return TRect{R.Left - D, R.Top - D, R.Right + D, R.Bottom + D}; }

// A one-pixel frame in AColor around R; R shrinks inside it.
void Frame(TcxCanvas* ACanvas, TRect& R, TColor AColor) { cxEdit::FrameRectAndShrink(ACanvas, R, AColor); }

// Restores the device context's state when it goes.
struct TSavedDC {
  HDC DC;
  int Saved;
  // Keeps the level that SaveDC returned, so the destructor goes back to exactly that state, even
  // if more states were saved after it.
  explicit TSavedDC(HDC ADC) : DC(ADC), Saved(SaveDC(ADC)) {}
  ~TSavedDC() { RestoreDC(DC, Saved); }
};

}  // namespace

TcxCustomEditViewInfo::TcxCustomEditViewInfo() = default;
TcxCustomEditViewInfo::~TcxCustomEditViewInfo() = default;

// Adds or removes buttons at the end and keeps the objects at the lower indexes. Going from 3 to 1
// destroys buttons 1 and 2, so pointers taken from them must not be held across this call.
void TcxCustomEditViewInfo::SetButtonCount(Integer ACount) {
  // Without this a negative count would reach resize() as a huge unsigned number.
  if (ACount < 0) ACount = 0;
  if (ButtonCount() > ACount) ButtonsInfo.resize(ACount);
  while (ButtonCount() < ACount) ButtonsInfo.emplace_back(CreateButtonViewInfo());
}

// Copies state into this object's own buttons instead of sharing the source's. A source of another
// class skips this block and is left to the inherited Assign.
void TcxCustomEditViewInfo::Assign(TObject* Source) {
  if (auto* source = dynamic_cast<TcxCustomEditViewInfo*>(Source)) {
    BackgroundColor(source->BackgroundColor());
    BorderColor = source->BorderColor;
    EditBorderStyle = source->EditBorderStyle;
    ContainerState = source->ContainerState;
    NativeState = source->NativeState;
    // Must come before the loop, which uses one index for both lists and relies on equal counts.
    SetButtonCount(source->ButtonCount());
    for (Integer i = 0; i < ButtonCount(); ++i) ButtonsInfo[i]->Assign(source->ButtonsInfo[i].get());
    PressedButton = source->PressedButton;
    SelectedButton = source->SelectedButton;
  }
  TcxContainerViewInfo::Assign(Source);
}

// Moves the rectangles already worked out, without a new layout. Any further rectangle kept in the
// same coordinates has to be moved here as well, or drawing and hit testing drift apart.
void TcxCustomEditViewInfo::Offset(Integer DX, Integer DY) {
  TcxContainerViewInfo::Offset(DX, DY);
  InnerEditRect = cxGeometry::OffsetRectBy(InnerEditRect, DX, DY);
  ShadowRect = cxGeometry::OffsetRectBy(ShadowRect, DX, DY);
  for (auto& button : ButtonsInfo) {
    button->Bounds = cxGeometry::OffsetRectBy(button->Bounds, DX, DY);
    button->VisibleBounds = cxGeometry::OffsetRectBy(button->VisibleBounds, DX, DY);
  }
}

// Takes a snapshot of both button fields. A second call overwrites the first, so it belongs before
// the fields change.
void TcxCustomEditViewInfo::SavePressedState() {
  LastPressedButton = PressedButton;
  LastSelectedButton = SelectedButton;
}

// clDefault in either result means that the skin has no say in that colour; DrawButtonBorder tests
// for it and falls back to its own choice. In-place editors and view infos without an editor get
// clDefault for both.
void TcxCustomEditViewInfo::GetColorSettings(TColor& ABackgroundColor, TColor& ATextColor) {
  ABackgroundColor = clDefault;
  ATextColor = clDefault;
  if (FEdit && !IsInplace) FEdit->GetSkinDefaultColors(ABackgroundColor, ATextColor);
}

// ---- painting ----

void TcxCustomEditViewInfo::Paint(TcxCanvas* ACanvas) {
  // The handler runs before the inherited painting, which may therefore draw over what it left.
  if (OnPaint) OnPaint(this, ACanvas);
  TcxContainerViewInfo::Paint(ACanvas);
}

// Paints at (Left, Top) although the rectangles are relative to the view info. The window origin
// is moved the opposite way: from origin 0 with Left = 40 it becomes -40, and logical x 0 lands on
// device x 40.
void TcxCustomEditViewInfo::PaintEx(TcxCanvas* ACanvas) {
  POINT origin{};
  GetWindowOrgEx(ACanvas->Handle(), &origin);
  SetWindowOrgEx(ACanvas->Handle(), origin.X - Left, origin.Y - Top, nullptr);
  Paint(ACanvas);
  SetWindowOrgEx(ACanvas->Handle(), origin.X, origin.Y, nullptr);
}

void TcxCustomEditViewInfo::PaintContent(TcxCanvas* ACanvas) {
  cxEditUtils::DrawEditBackgroundWithButtons(ACanvas, this, true, bpsSolid);
}

// Only an in-place editor asks its host. The answer starts as false, so a handler that leaves it
// alone counts as not having drawn.
bool TcxCustomEditViewInfo::DrawBackground(TcxCanvas* ACanvas) {
  bool handled = false;
  if (IsInplace && OnDrawBackground) OnDrawBackground(this, ACanvas, handled);
  return handled;
}

// The host draws in its own coordinates onto a canvas that starts at APos of
// the host (an in-place editor's window): APos maps to the canvas origin.
bool TcxCustomEditViewInfo::DrawBackground(TcxCanvas* ACanvas, const TPoint& APos) {
  POINT origin{};
  GetWindowOrgEx(ACanvas->Handle(), &origin);
  // The offset is added here, whereas PaintEx subtracts it: from origin 0 with APos.X = 30, the
  // host's x 30 lands on device x 0.
  SetWindowOrgEx(ACanvas->Handle(), origin.X + APos.X, origin.Y + APos.Y, nullptr);
  const bool handled = DrawBackground(ACanvas);
  SetWindowOrgEx(ACanvas->Handle(), origin.X, origin.Y, nullptr);
  return handled;
}

// Runs the drawing handler with a null canvas just to learn its answer. A handler must therefore
// set the flag without drawing when it gets no canvas; the three button queries below work the
// same way.
bool TcxCustomEditViewInfo::IsCustomBackground() {
  bool handled = false;
  if (IsInplace && OnDrawBackground) OnDrawBackground(this, nullptr, handled);
  return handled;
}

bool TcxCustomEditViewInfo::IsCustomButton(Integer AButtonVisibleIndex) {
  bool handled = false;
  if (OnDrawButton) OnDrawButton(this, nullptr, AButtonVisibleIndex, handled);
  return handled;
}

bool TcxCustomEditViewInfo::IsCustomButtonBackground(Integer AButtonVisibleIndex) {
  bool handled = false;
  // The empty rectangle only fills the parameter; in this query there is no area to paint.
  if (OnDrawButtonBackground) OnDrawButtonBackground(this, nullptr, TRect{}, AButtonVisibleIndex, handled);
  return handled;
}

bool TcxCustomEditViewInfo::IsCustomButtonBorder(Integer AButtonVisibleIndex) {
  bool handled = false;
  // Placeholders for the handler's output, dropped once the answer is known.
  TRect background, content;
  if (OnDrawButtonBorder) OnDrawButtonBorder(this, nullptr, AButtonVisibleIndex, background, content, handled);
  return handled;
}

// True as soon as one of the three handlers claims its piece; the remaining ones are then not
// asked.
bool TcxCustomEditViewInfo::IsCustomDrawButton(Integer AButtonVisibleIndex) {
  return IsCustomButton(AButtonVisibleIndex) || IsCustomButtonBackground(AButtonVisibleIndex) ||
         IsCustomButtonBorder(AButtonVisibleIndex);
}

// The order of the tests is the precedence. In place, a host that paints the background wins over
// transparency. Standalone, transparency wins over the native background: a transparent editor
// gives ebkParent even if UsesNativeBackground() is true. Each in-place call also runs the host's
// handler through IsCustomBackground.
TcxEditBackgroundKind TcxCustomEditViewInfo::GetBackgroundKind() {
  const bool transparent = Transparent || (FEdit && FEdit->Transparent());
  if (IsInplace) {
    if (IsCustomBackground()) return ebkCustom;
    return transparent ? ebkNone : ebkSolid;
  }
  if (transparent) return ebkParent;
  if (FEdit && FEdit->UsesNativeBackground()) return ebkParentThemed;
  return NativeStyle ? ebkSolid : ebkUsual;
}

bool TcxCustomEditViewInfo::IsBackgroundTransparent() {
  const TcxEditBackgroundKind kind = GetBackgroundKind();
  // ebkCustom and ebkNone count as transparent as well, because in those cases the editor does not
  // fill the background itself.
  return kind != ebkUsual && kind != ebkSolid;
}

// Paints the background according to its kind. With AWhole false, AInner is cut out of the clip
// region first, so whatever is already drawn there stays untouched in every branch.
void TcxCustomEditViewInfo::DrawEditBackground(TcxCanvas* ACanvas, const TRect& R, bool AWhole, const TRect& AInner) {
  HDC dc = ACanvas->Handle();
  // Undoes the clipping below on every way out, so that it does not affect later painting.
  TSavedDC saved(dc);
  if (!AWhole) ExcludeClipRect(dc, AInner.Left, AInner.Top, AInner.Right, AInner.Bottom);
  switch (GetBackgroundKind()) {
    case ebkCustom:
      // The host's handler is given no rectangle, so the clip region is what keeps it within R.
      IntersectClipRect(dc, R.Left, R.Top, R.Right, R.Bottom);
      DrawBackground(ACanvas);
      break;
    // R is not passed on here: this branch paints from the view info's own geometry, limited by
    // the clip region alone.
    case ebkUsual: cxEditUtils::DrawEditBackgroundWithButtons(ACanvas, this, true); break;
    case ebkSolid: cxEditUtils::FillRectByColor(ACanvas, R, BackgroundColor()); break;
    // Without a window there is no parent to show.
    case ebkParent:
      if (FEdit) cxGraphics::PaintParentUnderControl(FEdit, ACanvas, R, false);
      break;
    case ebkParentThemed:
      if (FEdit) cxGraphics::DrawParentBackgroundThemed(FEdit, ACanvas, R);
      break;
    case ebkNone: break;
  }
}

// Works in two steps: the theme draws the frame around a content rectangle, then the brush fills
// what the theme left out. In-place and borderless editors skip the first step, and the brush gets
// the whole of Bounds.
void TcxCustomEditViewInfo::DrawNativeStyleEditBackground(TcxCanvas* ACanvas, bool ADrawBackground,
                                                          HBRUSH ABackgroundBrush,
                                                          TcxEditBackgroundPaintingStyle AStyle) {
  TRect area = Bounds;
  const bool hasBorder = EditBorderStyle != ebsNone;
  if (!IsInplace && hasBorder) {
    const bool vista = zqCore::IsWinVistaOrLater;
    TzqThemedObjectType type = totEdit;
    Integer part = vista ? 6 : 1;
    TRect frame = Bounds;
    if (vista && AStyle == bpsComboListEdit) {
      type = totButton;
      part = 1;
      // The frame is drawn one pixel beyond Bounds on each side, so its outermost line falls
      // outside: 10..50 becomes 9..51.
      frame = Inflate(Bounds, 1);
    }
    HTHEME theme = zqThemeManager::GetThemeHandle(type);
    TRect content;
    // Content is the area kept free of the theme and later handed to the brush, so it has to match
    // the thickness of the frame in each style.
    switch (AStyle) {
      case bpsSolid:
        if (vista) {
          content = Inflate(Bounds, -2);
        } else {
          // Starts as Bounds, so without a theme the brush covers the entire editor.
          RECT r = Bounds;
          if (theme)
            zqUxTheme::CallGetThemeBackgroundContentRect(theme, ACanvas->Handle(), part, NativeState, Bounds, &r);
          content = r;
        }
        break;
      case bpsComboEdit:
        // Three pixels off each side and one more on the right: bounds of (0, 0, 100, 20) give (3,
        // 3, 96, 17).
        content = Inflate(Bounds, -3);
        --content.Right;
        break;
      // The empty rectangle on Vista and later leaves nothing out, so the theme paints the full
      // face and no area remains for the brush.
      case bpsComboListEdit: content = vista ? TRect{} : ClientRect; break;
    }
    if (theme) {
      TSavedDC saved(ACanvas->Handle());
      if (!IsRectEmpty(content))
        ExcludeClipRect(ACanvas->Handle(), content.Left, content.Top, content.Right, content.Bottom);
      // A partly transparent theme part lets the pixels beneath show through, so the parent's
      // background has to be there before the part is drawn.
      if (zqUxTheme::CallIsThemeBackgroundPartiallyTransparent(theme, part, NativeState))
        zqUxTheme::CallDrawThemeParentBackground(WindowHandle, ACanvas->Handle(), &Bounds);
      zqUxTheme::CallDrawThemeBackground(theme, ACanvas->Handle(), part, NativeState, frame, nullptr);
    }
    area = content;
  }
  // A transparent editor keeps its themed frame but gets no fill.
  if (Transparent) return;
  // The second branch is reached only by a standalone, bordered editor whose caller did not ask
  // for the background; it passes BorderRect as the area to leave alone.
  if (ADrawBackground || IsInplace || !hasBorder)
    cxEditUtils::FillRectWithBrush(ACanvas->Handle(), area, ABackgroundBrush);
  else if (AStyle != bpsComboListEdit)
    cxEditUtils::FillRectAroundRect(ACanvas->Handle(), area, BorderRect, ABackgroundBrush);
}

// Paints the buttons in index order, with evsPaintButtons set for the whole run.
void TcxCustomEditViewInfo::DrawButtons(TcxCanvas* ACanvas) {
  // Handlers called while a button is painted may lead back here; the flag ends such a nested call
  // at once.
  if (FState.Contains(evsPaintButtons)) return;
  if (FEdit && FEdit->ContainsButtonControl(ACanvas->Handle())) return;
  FState += evsPaintButtons;
  // Clears the flag from a destructor, so an exception in a handler cannot leave it set, which
  // would suppress the buttons from then on.
  struct TClear {
    TcxEditViewInfoStates& State;
    ~TClear() { State -= evsPaintButtons; }
  } clear{FState};
  for (Integer i = 0; i < ButtonCount(); ++i) DrawButton(ACanvas, i);
}

void TcxCustomEditViewInfo::DrawButton(TcxCanvas* ACanvas, Integer AButtonVisibleIndex) {
  TcxEditButtonViewInfo* button = ButtonsInfo[AButtonVisibleIndex].get();
  // Set ahead of the early return, so the colour is current even for a button that is out of view.
  // The border routines read it for transparent buttons and for frames that blend into the editor.
  button->Data.BackgroundColor = BackgroundColor();
  if (IsRectEmpty(button->VisibleBounds)) return;
  // Only a button that sticks out of the border rectangle pays for saving the device context and
  // clipping to its visible part.
  const bool clip = !RectInside(button->Bounds, BorderRect);
  // Declared outside the if so that the clipping lasts until the button has been drawn.
  std::unique_ptr<TSavedDC> saved;
  if (clip) {
    saved = std::make_unique<TSavedDC>(ACanvas->Handle());
    const TRect& v = button->VisibleBounds;
    IntersectClipRect(ACanvas->Handle(), v.Left, v.Top, v.Right, v.Bottom);
  }
  bool handled = false;
  if (OnDrawButton) OnDrawButton(this, ACanvas, AButtonVisibleIndex, handled);
  if (!handled) DrawButtonBuffered(ACanvas, AButtonVisibleIndex);
}

// The button is composed off screen over the pixels it covers, then copied
// back in one step, so that it never flickers.
void TcxCustomEditViewInfo::DrawButtonBuffered(TcxCanvas* ACanvas, Integer AButtonVisibleIndex) {
  TcxEditButtonViewInfo* button = ButtonsInfo[AButtonVisibleIndex].get();
  const TRect& b = button->Bounds;
  const Integer w = b.Right - b.Left, h = b.Bottom - b.Top;
  // A button without area needs no bitmap.
  if (w <= 0 || h <= 0) return;
  TBitmap bitmap(w, h);
  bitmap.SetPixelFormat(pf24bit);
  // The existing pixels come first because some paths leave parts of the button unpainted, and the
  // bitmap is copied back as a whole.
  BitBlt(bitmap.Canvas()->Handle(), 0, 0, w, h, ACanvas->Handle(), b.Left, b.Top, SRCCOPY);
  TcxCanvas canvas(bitmap.Canvas());
  // Lets the drawing routines keep using the editor's coordinates: for a button at x 80, logical
  // 80 is column 0 of the bitmap.
  SetWindowOrgEx(canvas.Handle(), b.Left, b.Top, nullptr);
  canvas.Pen()->SetColor(clBtnText);
  TColor brushColor = clBtnFace, penColor = clBtnText;
  TRect content = b, background = b;
  // Has to run first: it picks the two colours and narrows the two rectangles that the background
  // and content steps use.
  DrawButtonBorder(&canvas, AButtonVisibleIndex, brushColor, penColor, content, background);
  if (!IsRectEmpty(background)) DrawButtonBackground(&canvas, AButtonVisibleIndex, brushColor, background);
  if (!IsRectEmpty(content)) {
    // A host whose painter keeps pressed contents still clears the option.
    const bool offset =
        button->Data.State == ebsPressed && (!FEdit || FEdit->ContentParams.Options.Contains(ecoOffsetButtonContent));
    DrawButtonContent(&canvas, AButtonVisibleIndex, offset, brushColor, penColor, content);
  }
  // The origin goes back to zero before the copy, which would otherwise read the bitmap from
  // shifted coordinates.
  SetWindowOrgEx(canvas.Handle(), 0, 0, nullptr);
  ACanvas->Canvas()->Draw(b.Left, b.Top, &bitmap);
}

// Draws two nested frames in either state, so the face keeps its size when the button is pressed.
// R comes back as the area inside them.
void TcxCustomEditViewInfo::Draw3DButtonBorder(TcxCanvas* ACanvas, TcxEditButtonViewInfo* AButton, TRect& R,
                                               TColor& ABrushColor) {
  if (AButton->Data.State == ebsPressed) {
    Frame(ACanvas, R, clBtnShadow);
    // The inner frame takes the face colour, so a pressed button shows just one dark line.
    Frame(ACanvas, R, ABrushColor);
  } else {
    cxEdit::DrawComplexFrameAndShrink(ACanvas, R, cl3DLight, cl3DDkShadow);
    cxEdit::DrawComplexFrameAndShrink(ACanvas, R, clBtnHighlight, clBtnShadow);
  }
}

void TcxCustomEditViewInfo::DrawFlatButtonBorder(TcxCanvas* ACanvas, TcxEditButtonViewInfo* AButton, TRect& R,
                                                 TColor& ABrushColor) {
  cxEditUtils::DrawBorderSides(ACanvas, R, TcxBorders{bLeft}, ABrushColor);
  // Swapping the light and dark colours turns the raised edge into a sunken one.
  if (AButton->Data.State == ebsPressed)
    cxEdit::DrawComplexFrameAndShrink(ACanvas, R, clBtnShadow, clBtnHighlight);
  else
    cxEdit::DrawComplexFrameAndShrink(ACanvas, R, clBtnHighlight, clBtnShadow);
  cxEditUtils::DrawBorderSides(ACanvas, R, TcxBorders{bRight}, ABrushColor);
}

void TcxCustomEditViewInfo::DrawSimpleButtonBorder(TcxCanvas* ACanvas, TcxEditButtonViewInfo* AButton, TRect& R,
                                                   TColor& ABrushColor) {
  // A transparent button gets no such frame, as it would cover the pixels that should show
  // through.
  if (!AButton->Data.Transparent) Frame(ACanvas, R, AButton->Data.BackgroundColor);
  cxEditUtils::DrawBorderSides(ACanvas, R, TcxBorders{bLeft, bRight}, ABrushColor);
}

// Draws the frame so that neighbouring buttons share one line, then chooses a pen colour that
// stays readable on the face.
void TcxCustomEditViewInfo::DrawHotFlatButtonBorder(TcxCanvas* ACanvas, TcxEditButtonViewInfo* AButton, TRect& R,
                                                    TColor& ABrushColor, TColor& APenColor) {
  const TcxEditButtonViewInfoData& d = AButton->Data;
  // The button nearest the text gets a full frame; the others replace their side facing the text
  // by the face colour. With two right-aligned buttons, the left one's right edge is the only line
  // between them.
  if ((d.LeftAlignment && d.Rightmost) || (!d.LeftAlignment && d.Leftmost)) {
    Frame(ACanvas, R, clBtnShadow);
  } else {
    const TcxBorder inner = d.LeftAlignment ? bRight : bLeft;
    TcxBorders outer{bLeft, bTop, bRight, bBottom};
    outer -= inner;
    cxEditUtils::DrawBorderSides(ACanvas, R, outer, clBtnShadow);
    cxEditUtils::DrawBorderSides(ACanvas, R, TcxBorders{inner}, ABrushColor);
  }
  cxEditUtils::DrawBorderSides(ACanvas, R, TcxBorders{bLeft, bRight}, ABrushColor);
  if (d.State == ebsNormal || d.State == ebsDisabled)
    APenColor = clBtnText;
  else if (d.State == ebsSelected && d.Transparent)
    APenColor = clBtnShadow;
  else
    APenColor = clWindow;
}

// Two layouts: a frame around the button itself, or, for a pressed or selected button within a
// bordered editor, separator lines only. AContentRect is set in both.
void TcxCustomEditViewInfo::DrawUltraFlatButtonBorder(TcxCanvas* ACanvas, TcxEditButtonViewInfo* AButton, TRect& R,
                                                      TRect& AContentRect, TColor& ABrushColor) {
  const TcxEditButtonViewInfoData& d = AButton->Data;
  const bool office11 = d.Style == btsOffice11;
  const TColor borderColor = cxEditUtils::GetHighlightBorderColor(office11);
  const bool normal = d.State == ebsNormal || d.State == ebsDisabled;
  // A button is framed when it is idle or when there is no outer border to join: a standalone
  // editor without a border, or an in-place one without epoHasExternalBorder.
  const bool framed = normal || (!IsInplace && EditBorderStyle == ebsNone) ||
                      (IsInplace && !PaintOptions.Contains(epoHasExternalBorder));
  if (framed) {
    // All three branches take one pixel from each side, even the one that draws nothing, so the
    // content does not jump when the state changes.
    if (d.State == ebsPressed || d.State == ebsSelected)
      Frame(ACanvas, R, borderColor);
    else if (!d.Transparent)
      Frame(ACanvas, R, d.BackgroundColor);
    else
      R = Inflate(R, -1);
    // The content gives up one more pixel on the left and right but keeps its height: a 20 by 20
    // button has an 18 by 18 background and 16 by 18 content.
    AContentRect = Inflate(R, -1);
    AContentRect.Top = R.Top;
    AContentRect.Bottom = R.Bottom;
    return;
  }
  // Separator lines towards neighbouring buttons only. Where none is drawn
  // (the outer side, or a side on the border) the fill runs on up to the
  // editor's highlighted frame rather than leaving a strip of the pixels
  // that were under the button.
  TcxBorders sides;
  const bool outermost = d.LeftAlignment ? d.Leftmost : d.Rightmost;
  if (d.LeftAlignment) {
    if (!outermost && AButton->Bounds.Left > BorderRect.Left) sides += bLeft;
    sides += bRight;
  } else {
    sides += bLeft;
    if (!outermost && AButton->Bounds.Right < BorderRect.Right) sides += bRight;
  }
  cxEditUtils::DrawBorderSides(ACanvas, R, sides, borderColor);
  AContentRect = R;
}

void TcxCustomEditViewInfo::DrawThemedButtonBorder(TcxCanvas* ACanvas, TcxEditButtonViewInfo* AButton, TRect& R,
                                                   TRect& AContentRect) {
  // The empty content rectangle makes DrawButtonBuffered skip the content step; the themed
  // background is then all that is drawn, unless the caller widens it for a custom-drawn button.
  if (AButton->Data.ComboBoxStyle) {
    AContentRect = TRect{};
    return;
  }
  // Without a theme the content simply fills R.
  RECT content = R;
  if (HTHEME theme = zqThemeManager::GetThemeHandle(totButton))
    zqUxTheme::CallGetThemeBackgroundContentRect(theme, ACanvas->Handle(), 1, AButton->Data.NativeState, R, &content);
  AContentRect = content;
}

// Decides in a fixed order: the host's handler, the theme, the skin, and last the button style. If
// the handler takes over, both colours stay as the caller set them.
void TcxCustomEditViewInfo::DrawButtonBorder(TcxCanvas* ACanvas, Integer AButtonVisibleIndex, TColor& ABrushColor,
                                             TColor& APenColor, TRect& AContentRect, TRect& ABackgroundRect) {
  TcxEditButtonViewInfo* button = ButtonsInfo[AButtonVisibleIndex].get();
  TcxEditButtonViewInfoData& d = button->Data;
  ABackgroundRect = button->Bounds;
  AContentRect = button->Bounds;
  bool handled = false;
  if (OnDrawButtonBorder)
    OnDrawButtonBorder(this, ACanvas, AButtonVisibleIndex, ABackgroundRect, AContentRect, handled);
  if (handled) return;
  if (d.NativeState != 0) {
    DrawThemedButtonBorder(ACanvas, button, ABackgroundRect, AContentRect);
    // A host that draws any piece itself gets the full background as content area, even where the
    // combo box style had emptied it.
    if (IsCustomDrawButton(AButtonVisibleIndex)) AContentRect = ABackgroundRect;
    return;
  }
  // Skinned buttons get no border here; this branch only supplies the colours and the full
  // rectangle for the content.
  if (d.UseSkins) {
    AContentRect = ABackgroundRect;
    TColor background, text;
    GetColorSettings(background, text);
    if (background != clDefault)
      ABrushColor = background;
    else
      ABrushColor = FEdit ? FEdit->GetBackgroundColor() : (Enabled ? clWindow : clBtnFace);
    APenColor = text != clDefault ? text : clBtnText;
    return;
  }
  TcxEditButtonStyle style = d.Style;
  // Changes the local copy only: a simple button looks flat while pressed or selected and goes
  // back to its plain look afterwards.
  if (style == btsSimple && (d.State == ebsPressed || d.State == ebsSelected)) style = btsFlat;
  TRect& r = ABackgroundRect;
  switch (style) {
    case bts3D:
    case btsFlat:
    case btsSimple:
      ABrushColor = d.Transparent ? d.BackgroundColor : clBtnFace;
      APenColor = clBtnText;
      if (style == bts3D)
        Draw3DButtonBorder(ACanvas, button, r, ABrushColor);
      else if (style == btsFlat)
        DrawFlatButtonBorder(ACanvas, button, r, ABrushColor);
      else
        DrawSimpleButtonBorder(ACanvas, button, r, ABrushColor);
      AContentRect = r;
      break;
    case btsHotFlat: {
      // Indexed by State, so the entries must follow the order of the enumeration, as stateOf in
      // DrawButtonContent does.
      static const TColor byState[] = {clBtnFace, clBtnFace, clBtnText, clBtnShadow};
      // A pressed button stays dark even when transparent: its content is
      // drawn in clWindow, which would vanish on the editor's background.
      ABrushColor = d.Transparent && d.State != ebsPressed ? d.BackgroundColor : byState[d.State];
      DrawHotFlatButtonBorder(ACanvas, button, r, ABrushColor, APenColor);
      AContentRect = r;
      break;
    }
    case btsUltraFlat:
    case btsOffice11: {
      const bool office11 = style == btsOffice11;
      // Transparency is tested before the state, so unlike the hot flat style a pressed
      // transparent button keeps the editor's colour.
      if (d.Transparent)
        ABrushColor = d.BackgroundColor;
      else if (d.State == ebsDisabled)
        ABrushColor = clBtnFace;
      else if (d.State == ebsNormal)
        ABrushColor = office11 ? zqOffice11::DockColor1() : clBtnFace;
      else
        ABrushColor = cxEditUtils::GetButtonStateColor(d.State == ebsPressed, office11);
      APenColor = clBtnText;
      DrawUltraFlatButtonBorder(ACanvas, button, r, AContentRect, ABrushColor);
      break;
    }
    // Draws no border and leaves the colours and both rectangles as they were set on entry.
    case btsDefault: break;
  }
}

void TcxCustomEditViewInfo::DrawThemedButtonBackground(TcxCanvas* ACanvas, TcxEditButtonViewInfo* AButton,
                                                       const TRect& R) {
  const TcxEditButtonViewInfoData& d = AButton->Data;
  HTHEME theme = zqThemeManager::GetThemeHandle(d.ComboBoxStyle ? totComboBox : totButton);
  // Without a theme nothing is drawn, and the pixels copied from the editor remain visible.
  if (theme) zqUxTheme::CallDrawThemeBackground(theme, ACanvas->Handle(), d.NativePart, d.NativeState, R, nullptr);
}

void TcxCustomEditViewInfo::FillButtonBackground(TcxCanvas* ACanvas, TcxEditButtonViewInfo* AButton, const TRect& R,
                                                 TColor ABrushColor) {
  const TcxEditButtonViewInfoData& d = AButton->Data;
  // Every condition must hold for a gradient; a disabled or transparent Office 11 button falls
  // through to the plain fill.
  if (d.Style == btsOffice11 && d.Gradient && !d.Transparent && d.State != ebsDisabled) {
    TColor from = zqOffice11::SchemeGradientColor1, to = zqOffice11::SchemeGradientColor2;
    if (d.State == ebsPressed) {
      from = zqOffice11::SchemePressedColor;
      to = zqOffice11::SchemePressedColor2;
    } else if (d.State == ebsSelected) {
      from = zqOffice11::SchemeHotColor1;
      to = zqOffice11::SchemeHotColor2;
    }
    // The gradient is laid out over the full height of the editor and clipped to R, so the shades
    // line up across buttons whatever their inset.
    TRect gradient{AButton->Bounds.Left, BorderRect.Top, AButton->Bounds.Right, BorderRect.Bottom};
    // Leaves out the rows of the one-pixel frame that DrawUltraFlatButtonBorder takes off an idle
    // button: 0..20 becomes 1..19.
    if (d.State == ebsNormal) gradient = TRect{gradient.Left, gradient.Top + 1, gradient.Right, gradient.Bottom - 1};
    TSavedDC saved(ACanvas->Handle());
    IntersectClipRect(ACanvas->Handle(), R.Left, R.Top, R.Right, R.Bottom);
    zqOffice11::FillRectWithGradient(ACanvas->Handle(), gradient, from, false, to);
    return;
  }
  cxEditUtils::FillRectByColor(ACanvas, R, ABrushColor);
}

void TcxCustomEditViewInfo::DrawButtonBackground(TcxCanvas* ACanvas, Integer AButtonVisibleIndex, TColor ABrushColor,
                                                 const TRect& R) {
  TcxEditButtonViewInfo* button = ButtonsInfo[AButtonVisibleIndex].get();
  bool handled = false;
  if (OnDrawButtonBackground) OnDrawButtonBackground(this, ACanvas, R, AButtonVisibleIndex, handled);
  if (handled) return;
  // A skinned button takes neither branch, because the skin painter draws it in DrawButtonContent.
  if (button->Data.NativeState != 0)
    DrawThemedButtonBackground(ACanvas, button, R);
  else if (!button->Data.UseSkins)
    FillButtonBackground(ACanvas, button, R, ABrushColor);
}

namespace {

// Three square dots, centred.
void DrawEllipsis(TcxCanvas* ACanvas, const TRect& R, bool AOffset, TColor AColor, bool AEnabled) {
  // Dots grow to two pixels once the width exceeds 11. The group is three dots plus two gaps of
  // two pixels, 10 or 7 pixels in all; in a width of 16 the larger one starts 3 pixels in.
  const Integer size = R.Right - R.Left > 11 ? 2 : 1;
  const Integer groupWidth = 3 * size + 4;
  Integer x = R.Left + (R.Right - R.Left - groupWidth) / 2;
  Integer y = R.Top + (R.Bottom - R.Top - size) / 2;
  // The pressed offset is applied per axis and only where a pixel is free, so narrow buttons do
  // not lose part of the last dot.
  if (AOffset && x + groupWidth < R.Right) ++x;
  if (AOffset && y + size < R.Bottom) ++y;
  // dx moves the dots down as well as to the right, which gives the diagonal shadow used below.
  auto dots = [&](Integer dx, TColor c) {
    for (Integer i = 0; i < 3; ++i) {
      const Integer left = x + dx + i * (size + 2);
      cxEditUtils::FillRectByColor(ACanvas, TRect{left, y + dx, left + size, y + dx + size}, c);
    }
  };
  if (AEnabled) {
    dots(0, AColor);
  } else {
    // The light copy goes first, one pixel down and right, and the dark one partly covers it,
    // giving the engraved look of a disabled button. Arrow and caption do the same.
    dots(1, clBtnHighlight);
    dots(0, clBtnShadow);
  }
}

}  // namespace

// Draws the symbol, glyph or caption, clipped to the content rectangle. With a skin the painter
// draws the button first, and the switch then adds only what the painter was not given.
void TcxCustomEditViewInfo::DrawButtonContent(TcxCanvas* ACanvas, Integer AButtonVisibleIndex, bool AOffsetContent,
                                              TColor, TColor APenColor, const TRect& AContentRect) {
  TcxEditButtonViewInfo* button = ButtonsInfo[AButtonVisibleIndex].get();
  const TcxEditButtonViewInfoData& d = button->Data;
  const bool enabled = d.State != ebsDisabled;
  TSavedDC saved(ACanvas->Handle());
  IntersectClipRect(ACanvas->Handle(), AContentRect.Left, AContentRect.Top, AContentRect.Right, AContentRect.Bottom);
  if (d.UseSkins && Painter) {
    // Both tables are indexed by enumeration value, so a change in the order of button kinds or
    // states has to be repeated here.
    static const TcxEditBtnKind kindOf[] = {cxbkEllipsisBtn, cxbkComboBtn, cxbkEditorBtn, cxbkEditorBtn};
    static const TcxButtonState stateOf[] = {cxbsDisabled, cxbsNormal, cxbsPressed, cxbsHot};
    Painter->DrawEditorButton(ACanvas, AContentRect, kindOf[d.Kind], stateOf[d.State],
                              d.LeftAlignment ? cxbpLeft : cxbpRight);
    // Ellipsis and arrow are complete at this point; a glyph or caption still has to go on top of
    // the skinned face.
    if (d.Kind != bkGlyph && d.Kind != bkText) return;
  }
  switch (d.Kind) {
    case bkEllipsis: DrawEllipsis(ACanvas, AContentRect, AOffsetContent, APenColor, enabled); break;
    case bkDown: {
      TRect r = AContentRect;
      // The arrow is centred on the whole button, not on the content. If the content is narrower
      // by an odd number, one column is dropped to settle the rounding: a button of 17 with
      // content of 14 differs by 3, so the arrow gets 16 columns, taken from the left when offset
      // and from the right otherwise.
      const Integer diff = (button->Bounds.Right - button->Bounds.Left) - (r.Right - r.Left);
      r.Left = button->Bounds.Left;
      r.Right = button->Bounds.Right;
      if (diff % 2 != 0) {
        if (AOffsetContent)
          ++r.Left;
        else
          --r.Right;
      }
      if (IsInplace) {
        r.Top = button->Bounds.Top;
        r.Bottom = button->Bounds.Bottom;
      }
      if (AOffsetContent) r = cxGeometry::OffsetRectBy(r, 1, 1);
      // The arrow comes from the standard painter whatever the current look, since skins with a
      // painter have returned above.
      TcxCustomLookAndFeelPainter* painter = cxLookAndFeelPainters::PaintersManager()->GetPainter(lfsStandard);
      if (!painter) break;
      if (enabled) {
        painter->DrawArrow(ACanvas, r, adDown, APenColor);
      } else {
        TRect light = r;
        light = cxGeometry::OffsetRectBy(light, 1, 1);
        painter->DrawArrow(ACanvas, light, adDown, clBtnHighlight);
        painter->DrawArrow(ACanvas, r, adDown, clBtnShadow);
      }
      break;
    }
    case bkGlyph:
      if (button->Glyph && cxEditUtils::IsGlyphUsable(button->Glyph)) {
        const Integer w = button->Glyph->Width(), h = button->Glyph->Height();
        // A glyph larger than the content gets a start outside it and is trimmed by the clip
        // region: a width of 24 in 20 starts 2 pixels to the left.
        Integer x = AContentRect.Left + (AContentRect.Right - AContentRect.Left - w) / 2;
        Integer y = AContentRect.Top + (AContentRect.Bottom - AContentRect.Top - h) / 2;
        if (AOffsetContent) {
          ++x;
          ++y;
        }
        cxEditUtils::DrawEditGlyph(ACanvas, x, y, nullptr, clNone, enabled, button->Glyph);
      }
      break;
    case bkText: {
      // A clear brush keeps the text output from filling a box behind the caption.
      ACanvas->Brush()->SetStyle(bsClear);
      if (Font) ACanvas->SetFont(Font);
      TRect r = AContentRect;
      r.Left += 1;
      r.Right -= 2;
      if (!IsInplace) {
        r.Top += 1;
        r.Bottom -= 1;
      }
      if (AOffsetContent) r = cxGeometry::OffsetRectBy(r, 1, 1);
      // Pressed and selected hot flat buttons take the pen colour that was chosen to suit their
      // face; in the other cases the button's own colour applies, or the editor's if that is
      // clDefault.
      TColor color = (d.Style == btsHotFlat && (d.State == ebsPressed || d.State == ebsSelected))
                         ? APenColor
                         : (d.TextColor == clDefault ? TextColor : d.TextColor);
      // Indexed by ContentAlignment in the order left, right, centre.
      static const Cardinal alignOf[] = {cxGraphics::tfAlignLeft, cxGraphics::tfAlignRight, cxGraphics::tfAlignHCenter};
      const Cardinal flags = cxGraphics::tfSingleLine | cxGraphics::tfAlignVCenter | cxGraphics::tfShowPrefix |
                             cxGraphics::tfShowEndEllipsis | alignOf[d.ContentAlignment];
      auto draw = [&](const TRect& at, TColor c) {
        ACanvas->Font()->SetColor(c);
        ACanvas->DrawTexT(d.Caption, at, flags);
      };
      if (enabled) {
        draw(r, color);
      } else {
        TRect light = r;
        light = cxGeometry::OffsetRectBy(light, 1, 1);
        draw(light, clBtnHighlight);
        draw(r, clBtnShadow);
      }
      break;
    }
  }
}

// ---- hit testing and hints ----

Integer TcxCustomEditViewInfo::GetPartAt(const TPoint& P) {
  // Returns a button's index, -1 for the rest of the border rectangle or -2 for outside. Buttons
  // are tested first because they may lie within that rectangle; P is relative to the view info.
  for (Integer i = 0; i < ButtonCount(); ++i)
    if (PtIn(ButtonsInfo[i]->Bounds, P)) return i;
  return PtIn(BorderRect, P) ? -1 : -2;
}

// The counterpart of GetPartAt. Part -1 is what the buttons leave of the border rectangle, cut at
// the nearest button on each side: 0..100 with a right-aligned button at 83..100 gives 0..83. Part
// -2 and indexes out of range give an empty rectangle.
TRect TcxCustomEditViewInfo::GetPartRect(Integer APart) {
  if (APart == -1) {
    TRect r = BorderRect;
    for (auto& button : ButtonsInfo) {
      if (button->Data.LeftAlignment && button->Data.Rightmost) r.Left = button->Bounds.Right;
      if (!button->Data.LeftAlignment && button->Data.Leftmost) r.Right = button->Bounds.Left;
    }
    return r;
  }
  if (APart >= 0 && APart < ButtonCount()) return ButtonsInfo[APart]->Bounds;
  return TRect{};
}

// Looks at the stored states, where a pressed button does not count; the overload with a point
// tests positions instead.
bool TcxCustomEditViewInfo::IsHotTrack() {
  for (auto& button : ButtonsInfo)
    if (button->Data.State == ebsSelected) return true;
  return false;
}

bool TcxCustomEditViewInfo::IsHotTrack(const TPoint& P) {
  // P is in the container's coordinates, while the button bounds are relative to (Left, Top).
  const TPoint local{P.X - Left, P.Y - Top};
  for (auto& button : ButtonsInfo)
    if (PtIn(button->Bounds, local)) return true;
  return false;
}

// Only buttons have hints here. The text and rectangle are filled in even when the hint is empty;
// the result alone says whether to show it.
bool TcxCustomEditViewInfo::NeedShowHint(TcxCanvas*, const TPoint& P, TRect& ATextRect, bool& AIsMultiLine,
                                         String& AText) {
  const Integer part = GetPartAt(TPoint{P.X - Left, P.Y - Top});
  AIsMultiLine = false;
  if (part < 0) {
    ATextRect = TRect{};
    AText.clear();
    return false;
  }
  AText = cxControls::RemoveAccelChars(ButtonsInfo[part]->Data.Hint, false);
  THintWindow* hintWindow = cxEdit::HintMeasuringWindow();
  ATextRect = hintWindow->CalcHintRect(Screen->Width(), AText, nullptr);
  TSize cursor{};
  cxGraphics::MeasureCursorExtent(cursor);
  // Moves the hint below the pointer: with P.Y = 100 and a cursor extent of 20 it opens at 120.
  ATextRect = cxGeometry::OffsetRectBy(ATextRect, P.X, P.Y + cursor.cy);
  return !AText.empty();
}

// ---- repaint ----

TcxRegion* TcxCustomEditViewInfo::GetUpdateRegion(TcxContainerViewInfo* AViewInfo) {
  TcxRegion* result = TcxContainerViewInfo::GetUpdateRegion(AViewInfo);
  auto* old = dynamic_cast<TcxCustomEditViewInfo*>(AViewInfo);
  if (!old || old->ClassType() != ClassType()) return result;
  // A new border colour does not matter while no border is drawn.
  const bool borderUnchanged = BorderColor == old->BorderColor || EditBorderStyle == ebsNone;
  // Equal button counts are also what makes the shared index in the loop valid. Any difference in
  // these values repaints the whole of Bounds instead of single buttons.
  if (borderUnchanged && EditBorderStyle == old->EditBorderStyle && ButtonCount() == old->ButtonCount() &&
      NativeState == old->NativeState) {
    for (Integer i = 0; i < ButtonCount(); ++i) {
      // Each call yields a region this loop has to dispose of: a filled one goes to AddRegion, an
      // empty one is deleted.
      TcxRegion* button = ButtonsInfo[i]->GetUpdateRegion(old->ButtonsInfo[i].get());
      if (!button->IsEmpty())
        cxEdit::AddRegion(result, button);
      else
        delete button;
    }
  } else if (!IsRectEmpty(Bounds)) {
    cxEdit::AddRegion(result, new TcxRegion(Bounds));
  }
  return result;
}

bool TcxCustomEditViewInfo::Repaint(TWinControl* AControl, TcxContainerViewInfo* AOldViewInfo) {
  // The empty rectangle stays empty after the intersection with ClientRect, so nothing is spared
  // from a full repaint.
  return Repaint(AControl, TRect{}, AOldViewInfo);
}

// Invalidates as little as the differences from the old view info allow, and returns whether
// anything was invalidated. AInnerEditRect is an area to leave alone on a full repaint, such as
// one covered by an inner control.
bool TcxCustomEditViewInfo::Repaint(TWinControl* AControl, const TRect& AInnerEditRect,
                                    TcxContainerViewInfo* AOldViewInfo) {
  if (!AControl->HandleAllocated()) return false;
  HWND wnd = AControl->Handle();
  TRect bounds = Bounds;
  bounds = cxGeometry::OffsetRectBy(bounds, Left, Top);
  auto* old = dynamic_cast<TcxCustomEditViewInfo*>(AOldViewInfo);
  // Limited to the client rectangle, so the border outside it is repainted even if the caller
  // passes a larger area.
  TRect inner = AInnerEditRect;
  inner.Left = std::max(inner.Left, ClientRect.Left);
  inner.Top = std::max(inner.Top, ClientRect.Top);
  inner.Right = std::min(inner.Right, ClientRect.Right);
  inner.Bottom = std::min(inner.Bottom, ClientRect.Bottom);
  const bool erase = old ? old->HasBackgroundErase : HasBackgroundErase;
  // The kept rectangles are the view info's own; a cell's sits at (Left, Top).
  auto invalidateExcept = [&](const TRect& AExcept) {
    TcxRegion region(bounds);
    if (!IsRectEmpty(AExcept))
      region.Combine(new TcxRegion(cxGeometry::OffsetRectBy(AExcept, Left, Top)), roSubtract, true);
    InvalidateRgn(wnd, region.Handle(), erase);
  };
  if (!old) {
    invalidateExcept(inner);
    return true;
  }
  // These changes affect more than the frame, so all but the inner area is repainted. Testing the
  // button count here also protects the loop below, which indexes both lists together.
  if (NativeState != old->NativeState || BackgroundColor() != old->BackgroundColor() ||
      ButtonCount() != old->ButtonCount() || (ContainerState != old->ContainerState && HasBackground())) {
    invalidateExcept(inner);
    return true;
  }
  bool result = false;
  if ((BorderColor != old->BorderColor && EditBorderStyle != ebsNone) || EditBorderStyle != old->EditBorderStyle) {
    // Spares everything inside the border; there is no return here, because the buttons may have
    // changed as well.
    invalidateExcept(BorderRect);
    result = true;
  }
  for (Integer i = 0; i < ButtonCount(); ++i) {
    TcxEditButtonViewInfo* button = ButtonsInfo[i].get();
    // Handed over before the button's own Repaint call, so that the value is in place when it
    // runs.
    button->HasBackground = old->HasBackgroundErase;
    if (button->Repaint(AControl, old->ButtonsInfo[i].get(), TPoint{Left, Top})) result = true;
  }
  return result;
}
