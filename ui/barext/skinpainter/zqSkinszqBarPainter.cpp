// The skin bar painter: every surface of the bars from the skin's "Bars"
// elements, the inherited drawing wherever the skin lacks one.

#include "ui/barext/skinpainter/zqSkinszqBarPainter.h"

#include <algorithm>

#include "core/ScopeGuard.h"
#include "core/Units.h"
#include "framework/Graphics.h"
#include "platform/WinGdi.h"
#include "platform/WinText.h"
#include "platform/WinUser.h"
#include "ui/bars/zqBarControl.h"
#include "ui/bars/zqBarDock.h"
#include "ui/bars/zqBarDraw.h"
#include "ui/bars/zqBarFlatPainter.h"
#include "ui/bars/zqBarItemControls.h"
#include "ui/bars/zqBarItems.h"
#include "ui/bars/zqBarLinks.h"
#include "ui/bars/zqBarOffice11Painter.h"
#include "ui/bars/zqBarServices.h"
#include "ui/bars/zqBarStandardPainter.h"
#include "ui/bars/zqBarSubMenu.h"
#include "ui/bars/zqBarToolbarControl.h"
#include "ui/bars/zqBarToolbars.h"
#include "ui/bars/zqBarUnit.h"
#include "ui/foundation/cxGeometry.h"
#include "ui/foundation/cxGraphics.h"
#include "ui/foundation/zqFading.h"
#include "ui/skins/zqSkinInfo.h"
#include "ui/skins/zqSkinsCore.h"

// Turns the bars' measuring and painting requests into sizes and draws of skin elements. A request
// usually asks SkinInfo, picks an element by the bar's kind and orientation (BarElement and its
// siblings), and ends in DrawElement; a null info or element selects the fallback. Sizes come from
// the same elements through ElementSize and ElementContentOffset, so layout and picture agree.
// Editor buttons, editor colours and progress bars go to FSkinPainter instead, and a few menu and
// edit metrics to the flat and Office 11 painters kept here. FPaintingBackground is state shared
// by PaintBarMark and DrawToolbarBackground and breaks their recursion. RegisterUnit installs the
// class.
QV_CLASS_IMPL(TzqBarSkinPainter, TzqBarPainter)

namespace {

// E holds four inward distances, not a rectangle: {0,0,100,20} with E {2,3,2,1} gives {2,3,98,19}.
// Nothing is clamped, so offsets larger than R produce an inverted rectangle.
TRect SkinBarShrunk(const TRect& R, const TRect& E) {
  return TRect{R.Left + E.Left, R.Top + E.Top, R.Right - E.Right, R.Bottom - E.Bottom};
}
TRect SkinBarMoved(const TRect& R, Integer DX, Integer DY) {
  return TRect{R.Left + DX, R.Top + DY, R.Right + DX, R.Bottom + DY};
}
// A negative D shrinks, which callers use to step inside a frame: -1 on {0,0,10,10} gives
// {1,1,9,9}.
TRect SkinBarInflated(const TRect& R, Integer D) { return TRect{R.Left - D, R.Top - D, R.Right + D, R.Bottom + D}; }

// A canvas over a device context for the look-and-feel painter's calls.
class TSkinBarDCCanvas {
 public:
  // Borrows the DC for the lifetime of this object; the caller keeps ownership of it.
  explicit TSkinBarDCCanvas(HDC DC) { FCanvas.SetHandle(DC); }
  // Detaches the DC before FCanvas is destroyed, so that the canvas goes away without a hold on a
  // handle it does not own.
  ~TSkinBarDCCanvas() { FCanvas.SetHandle(nullptr); }
  TSkinBarDCCanvas(const TSkinBarDCCanvas&) = delete;
  TSkinBarDCCanvas& operator=(const TSkinBarDCCanvas&) = delete;
  TcxCanvas* Cx() { return &FCx; }

 private:
  // Must stay declared before FCx: members are built in declaration order, and FCx is given the
  // address of this canvas.
  TCanvas FCanvas;
  TcxCanvas FCx{&FCanvas};
};

// Saves the DC's clip region and puts it back when leaving the scope.
class TSkinBarClipKeeper {
 public:
  // The region is saved in the constructor, so the keeper has to be created before the clip is
  // narrowed. Created afterwards, it would bring back the narrowed clip.
  explicit TSkinBarClipKeeper(HDC DC) : FDC(DC), FSaved(zqBar::SaveClipRegion(DC)) {}
  ~TSkinBarClipKeeper() { zqBar::RestoreClipRegion(FDC, FSaved); }
  // Copying is barred because two keepers holding the same FSaved would each restore it.
  TSkinBarClipKeeper(const TSkinBarClipKeeper&) = delete;
  TSkinBarClipKeeper& operator=(const TSkinBarClipKeeper&) = delete;

 private:
  HDC FDC;
  HRGN FSaved;
};

// Intersecting can only make the clip smaller, and it outlives this call. Callers therefore hold a
// TSkinBarClipKeeper around it, or later drawing on the same DC would stay cut. The same holds for
// SkinBarExcludeClip.
void SkinBarIntersectClip(HDC DC, const TRect& R) { IntersectClipRect(DC, R.Left, R.Top, R.Right, R.Bottom); }
void SkinBarExcludeClip(HDC DC, const TRect& R) { ExcludeClipRect(DC, R.Left, R.Top, R.Right, R.Bottom); }

void SkinBarFillColor(HDC DC, const TRect& R, TColor AColor) {
  // ColorToRGB resolves system colours such as clWindow, because CreateSolidBrush takes a plain
  // RGB value. The brush is created for each call and deleted below, so that repeated painting
  // does not use up GDI handles.
  HBRUSH b = CreateSolidBrush(ColorToRGB(AColor));
  RECT r = R;
  FillRect(DC, &r, b);
  DeleteObject(b);
}

void SkinBarFrameColor(HDC DC, const TRect& R, TColor AColor) {
  HBRUSH b = CreateSolidBrush(ColorToRGB(AColor));
  RECT r = R;
  // FrameRect draws a line one unit thick just inside R. A second ring is therefore reached by
  // shrinking R by one, as BarDrawFloatingBarBorder does.
  FrameRect(DC, &r, b);
  DeleteObject(b);
}

// Gives null for a null control and for bar controls that are not toolbars, submenus for instance,
// since dynamic_cast yields null in both cases. Callers have to test the result.
TzqBar* SkinBarToolbarOf(TCustomzqBarControl* ABarControl) {
  auto* toolbar = dynamic_cast<TzqBarControl*>(ABarControl);
  return toolbar ? toolbar->Bar() : nullptr;
}

// A main menu docked vertically does not count here; it takes the elements of an ordinary vertical
// bar.
bool SkinBarIsHorizontalMainMenu(TCustomzqBarControl* ABarControl) {
  return ABarControl && ABarControl->IsMainMenuBar() && !ABarControl->IsRealVertical();
}

// A bordered docked toolbar that may be docked shows a drag grip.
bool SkinBarMayDock(TCustomzqBarControl* ABarControl) {
  TzqBar* bar = SkinBarToolbarOf(ABarControl);
  return bar && ABarControl->DockingStyle() != dsNone && bar->BorderStyle() == bbsSingle && bar->CanBeDocked();
}

// The client rectangle of a window in its window coordinates.
TRect SkinBarClientInWindow(TCustomzqBarControl* ABarControl) {
  // Without a window there is no non-client offset to measure, so the client rectangle is returned
  // unmoved.
  if (!ABarControl->HandleAllocated()) return ABarControl->ClientRect();
  RECT w{};
  GetWindowRect(ABarControl->Handle(), &w);
  POINT p{0, 0};
  ClientToScreen(ABarControl->Handle(), &p);
  const TRect c = ABarControl->ClientRect();
  // The shift is the client origin on screen less the window's corner on screen. With the window
  // at (100,50) and the client origin at (104,54), the client rectangle moves by (4,4).
  return SkinBarMoved(c, p.X - w.Left, p.Y - w.Top);
}

TSize SkinBarWindowSize(TCustomzqBarControl* ABarControl) {
  // The stored Width and Height serve until a window exists; after that the size is read from the
  // window itself.
  if (!ABarControl->HandleAllocated()) return TSize{ABarControl->Width(), ABarControl->Height()};
  RECT w{};
  GetWindowRect(ABarControl->Handle(), &w);
  return TSize{w.Right - w.Left, w.Bottom - w.Top};
}

// The state of button-like faces outside menus.
TzqSkinElementState SkinBarButtonState(bool ASelected, bool ADown, bool APressed) {
  // An unselected face is taken to be a checked one. DrawButtonControlArrowBackground meets this
  // by returning early when the button is neither selected nor down.
  if (!ASelected) return esChecked;
  if (ADown) return APressed ? esCheckPressed : esHotCheck;
  return APressed ? esPressed : esHot;
}

TzqSkinElementState SkinBarCaptionButtonState(Integer AState) {
  switch (AState) {
    case msSelected: return esHot;
    case msPressed: return esPressed;
    // Any other state, including the resting one, is drawn as esActive rather than esNormal.
    default: return esActive;
  }
}

TzqSkinElementState SkinBarMDIButtonState(Integer AState) {
  switch (AState) {
    case 1: return esDisabled;
    case 2: return esHot;
    case 4: return esPressed;
    // Values other than 1, 2 and 4 fall back to the normal picture.
    default: return esNormal;
  }
}

TcxButtonState SkinBarEditorButtonState(bool AEnabled, bool APressed, bool ASelected) {
  // The order is the priority: disabled wins over pressed, and pressed wins over hot. A disabled
  // button under the mouse therefore stays cxbsDisabled.
  if (!AEnabled) return cxbsDisabled;
  if (APressed) return cxbsPressed;
  return ASelected ? cxbsHot : cxbsNormal;
}

// A colour a skin gives, or clDefault when it gives none.
TColor SkinBarRealColor(TColor AColor) { return AColor == clNone ? clDefault : AColor; }

// The colour of the floating toolbar element, when the skin has one.
TColor SkinBarFloatColor(TzqSkinInfo* AInfo) {
  // A missing skin, a missing element and an unassigned colour all come back as clDefault. Callers
  // compare with that one value to decide on the inherited drawing.
  if (!AInfo || !AInfo->FloatingBar || !AInfo->FloatingBar->IsColorAssigned()) return clDefault;
  return SkinBarRealColor(AInfo->FloatingBar->Color());
}

}  // namespace

// ---- construction and skin access -----------------------------------------------------------

TzqBarSkinPainter::TzqBarSkinPainter(TcxCustomLookAndFeelPainter* AData)
    : TzqBarPainter(AData),
      FSkinPainter(AData),
      FBarElementCacheList(std::make_unique<TzqSkinElementCacheList>()),
      FFlatPainter(std::make_unique<TzqBarFlatPainter>(AData)),
      FOffice11Painter(std::make_unique<TzqBarOffice11Painter>(AData)) {}

// Defined in this file, where the painter types and the cache list created by the constructor are
// complete and can be destroyed.
TzqBarSkinPainter::~TzqBarSkinPainter() = default;

// Asks the look-and-feel painter on every call and keeps nothing, so a pointer is used within one
// request and not stored. Null is an ordinary result, returned when there is no painter or it
// supplies no data, and it leads callers to their fallback.
TzqSkinInfo* TzqBarSkinPainter::SkinInfo() {
  TzqSkinInfo* info = nullptr;
  if (!FSkinPainter || !FSkinPainter->GetPainterData(&info)) return nullptr;
  return info;
}

// Chooses the background element. The submenu test comes first, so orientation plays no part for
// menus. A vertical main menu shares BarVertical with toolbars, and a status bar has one element
// for both orientations.
TzqSkinElement* TzqBarSkinPainter::BarElement(TCustomzqBarControl* ABarControl) {
  TzqSkinInfo* info = SkinInfo();
  if (!info || !ABarControl) return nullptr;
  if (ABarControl->Kind() == bkSubMenu) return info->PopupMenu;
  const bool vertical = ABarControl->IsRealVertical();
  if (ABarControl->IsMainMenuBar()) return vertical ? info->BarVertical : info->MainMenu;
  if (ABarControl->IsStatusBar()) return info->FormStatusBar;
  return vertical ? info->BarVertical : info->Bar;
}

// Differs from BarElement because text colour follows what is really seen behind the items. A
// vertical toolbar takes its text colour from Bar, not from BarVertical.
TzqSkinElement* TzqBarSkinPainter::BarTextColorElement(TCustomzqBarControl* ABarControl) {
  TzqSkinInfo* info = SkinInfo();
  if (!info || !ABarControl) return nullptr;
  if (ABarControl->Kind() == bkSubMenu) return info->PopupMenu;
  if (SkinBarIsHorizontalMainMenu(ABarControl)) return info->MainMenu;
  if (ABarControl->IsStatusBar()) return info->FormStatusBar;
  TzqBar* bar = SkinBarToolbarOf(ABarControl);
  // A toolbar without a border shows the dock behind its items.
  if (bar && bar->BorderStyle() == bbsNone && !ABarControl->IsMainMenuBar()) return info->Dock;
  return info->Bar;
}

TzqSkinElement* TzqBarSkinPainter::BarCustomizeElement(TCustomzqBarControl* ABarControl) {
  TzqSkinInfo* info = SkinInfo();
  if (!info || !ABarControl) return nullptr;
  const bool vertical = ABarControl->IsRealVertical();
  // A skin may leave out the main menu's own mark; the test on the pointer then lets the
  // horizontal main menu use the ordinary BarCustomize.
  if (ABarControl->IsMainMenuBar() && !vertical && info->MainMenuCustomize) return info->MainMenuCustomize;
  return vertical ? info->BarCustomizeVertical : info->BarCustomize;
}

// No status bar or submenu case is made here. DrawToolbarBackground asks for this element's
// picture, and GripperSize measures the same element, so the reserved strip matches the grip.
TzqSkinElement* TzqBarSkinPainter::BarDragElement(TCustomzqBarControl* ABarControl) {
  TzqSkinInfo* info = SkinInfo();
  if (!info || !ABarControl) return nullptr;
  if (SkinBarIsHorizontalMainMenu(ABarControl)) return info->MainMenuDrag;
  return ABarControl->IsRealVertical() ? info->BarDragVertical : info->BarDrag;
}

// Returns clDefault for "no hot colour", whether the element, the property or a usable value is
// missing. The cast also covers a property that exists under this name but is not a colour.
TColor TzqBarSkinPainter::ValidTextColorHot(TzqSkinElement* AElement) {
  if (!AElement) return clDefault;
  auto* color = dynamic_cast<TzqSkinColor*>(AElement->GetPropertyByName(u"TextColorHot"));
  if (!color || color->Value() == clDefault || color->Value() == clNone) return clDefault;
  return color->Value();
}

bool TzqBarSkinPainter::DrawElement(TzqSkinElement* AElement, HDC DC, const TRect& R, TzqSkinElementState AState,
                                    Integer AImageIndex) {
  // False means only that there was no element. Several callers use it as the signal to run the
  // inherited drawing.
  if (!AElement) return false;
  // The index is clamped to the pictures the element has: index 6 with four images draws image 3.
  // With an image count of 0 the inner minimum is -1, and the outer maximum raises it to 0.
  AElement->Draw(DC, R, std::max(0, std::min(AImageIndex, AElement->ImageCount() - 1)), AState);
  return true;
}

// A minimum size set by the skin wins over the picture's size. A missing element measures {0,0},
// so a separator or grip the skin lacks takes no room in the layout.
TSize TzqBarSkinPainter::ElementSize(TzqSkinElement* AElement) {
  if (!AElement) return TSize{0, 0};
  if (!AElement->MinSize()->IsEmpty()) return AElement->MinSize()->Size();
  return AElement->Image()->Size();
}

// These offsets are the element's frame widths. A null element gives zeros, which makes shrinking
// by them harmless.
TRect TzqBarSkinPainter::ElementContentOffset(TzqSkinElement* AElement) {
  return AElement ? AElement->ContentOffset()->Rect() : TRect{};
}

// ---- fading ------------------------------------------------------------------------------------

void TzqBarSkinPainter::PaintBarMark(TCustomzqBarControl* ABarControl, HDC DC, bool AHot, const TRect& R) {
  TzqSkinElement* element = BarCustomizeElement(ABarControl);
  if (!element) return;
  // An element with alpha blends with the pixels already on the DC, so the bar's background is
  // laid down first; otherwise repeated hot and normal paints would pile up. When
  // FPaintingBackground is already set, that background is being drawn and is not asked for again.
  if (element->IsAlphaUsed() && !FPaintingBackground) {
    // The bar's background under the mark, without its decorations again.
    FPaintingBackground = true;
    // Clears the flag on every way out of the block, an exception included. Left set, it would
    // make DrawToolbarBackground drop marks and grips from then on.
    auto done = ScopeExit([&] { FPaintingBackground = false; });
    ABarControl->DrawBackground(DC, R, true, clNone, ABarControl->GetToolbarBrush());
  }
  DrawElement(element, DC, R, AHot ? esHot : esNormal);
}

void TzqBarSkinPainter::DrawButtonLikeControlBackground(TzqBarItemControlDrawParams* ADrawParams) {
  // Draw parameters of another kind are ignored without any drawing, as the cast gives null for
  // them.
  if (auto* params = dynamic_cast<TzqBarButtonLikeControlDrawParams*>(ADrawParams)) PaintItemFrame(params);
}

void TzqBarSkinPainter::PaintItemFrame(TzqBarButtonLikeControlDrawParams* ADrawParams) {
  TzqBarItemControl* control = ADrawParams->BarItemControl();
  TRect r = control->GetItemBounds();
  const bool split = ADrawParams->SplitDropDown && ADrawParams->IsDropDown;
  if (split) r.Right += ADrawParams->ArrowSize.cx;
  HDC dc = ADrawParams->Canvas->Handle();
  DrawGlyphFrame(control, dc, split, ADrawParams->DroppedDown, ADrawParams->IsPressed, ADrawParams->Downed,
                 ADrawParams->DrawSelected, false, ADrawParams->PaintType, r, true, nullptr);
  if (split) DrawSplitControlArrow(ADrawParams, r);
}

bool TzqBarSkinPainter::DrawFadingImage(TzqBarItemControl* AItemControl, HDC DC, const TRect& R, const TRect& AClip) {
  TzqFader* fader = zqFading::GetFader();
  // False tells the caller that no fade is running for this control and that it must draw the
  // static picture itself.
  if (!fader || !AItemControl || !fader->Contains(AItemControl)) return false;
  TSkinBarClipKeeper keep(DC);
  // R is the rectangle of the whole fading picture and AClip the share wanted now. A split button
  // can so paint one picture in two calls, button and arrow, and the halves still join.
  SkinBarIntersectClip(DC, AClip);
  return fader->DrawFadeImage(AItemControl, DC, R);
}

// ---- toolbars, docks and floating toolbars -----------------------------------------------------

Integer TzqBarSkinPainter::GripperSize(TCustomzqBarControl* ABarControl) {
  return ElementSize(BarDragElement(ABarControl)).cx;
}

Integer TzqBarSkinPainter::BarBeginGroupSize() {
  TzqSkinInfo* info = SkinInfo();
  return ElementSize(info ? info->BarSeparator : nullptr).cx;
}

// Works from AStyle and ABar alone and needs no bar control. A null bar or a missing skin gives
// zero borders through ElementContentOffset.
void TzqBarSkinPainter::BarBorderSizes(TzqBar* ABar, TzqBarDockingStyle AStyle, TRect& R) {
  // Asked for the docking style the bar may take, not only the one it has.
  TzqSkinInfo* info = SkinInfo();
  TzqSkinElement* element = nullptr;
  if (info && ABar) {
    const bool vertical = AStyle == dsLeft || AStyle == dsRight;
    element = vertical ? info->BarVertical : ABar->IsMainMenu() ? info->MainMenu : info->Bar;
  }
  R = ElementContentOffset(element);
}

// The border proper plus the strip of the drag grip, which sits at the top of a vertical bar and
// at the left of a horizontal one. DrawToolbarBackground leaves its gripper strip on the same
// side.
void TzqBarSkinPainter::BarBorderPaintSizes(TCustomzqBarControl* ABarControl, TRect& R) {
  R = ElementContentOffset(BarElement(ABarControl));
  if (!SkinBarMayDock(ABarControl)) return;
  if (ABarControl->IsRealVertical())
    R.Top += FingersSize(ABarControl);
  else
    R.Left += FingersSize(ABarControl);
}

TRect TzqBarSkinPainter::BarMarkItemRect(TCustomzqBarControl* ABarControl) {
  TRect r = TzqBarPainter::BarMarkItemRect(ABarControl);
  // A floating bar has no docked border for the mark to spread over, so the inherited rectangle
  // stands.
  if (ABarControl->DockingStyle() == dsNone) return r;
  TRect b{};
  if (ABarControl->IsStatusBar()) {
    b = StatusBarBorderOffsets();
    // On a status bar the mark is drawn in from the left, right and bottom frame but keeps its
    // full height at the top.
    b.Top = 0;
    return SkinBarShrunk(r, b);
  }
  BarBorderSizes(SkinBarToolbarOf(ABarControl), ABarControl->DockingStyle(), b);
  if (ABarControl->IsRealVertical())
    return TRect{r.Left - b.Left, r.Top + b.Bottom, r.Right + b.Right, r.Bottom + b.Bottom};
  // The mark is pushed over the right border and stretched across the top and bottom ones. With r
  // {288,0,300,24} and borders of 2 it becomes {290,-2,302,26}: the negative top is right, as the
  // rectangle is in client coordinates and reaches into the window's frame. The vertical case
  // above does the same along the other axis.
  return TRect{r.Left + b.Right, r.Top - b.Top, r.Right + b.Right, r.Bottom + b.Bottom};
}

TRect TzqBarSkinPainter::BarMarkRect(TCustomzqBarControl* ABarControl) {
  TzqBar* bar = SkinBarToolbarOf(ABarControl);
  if (bar && bar->BorderStyle() == bbsSingle) return BarMarkItemRect(ABarControl);
  // The qualified call takes the inherited rectangle on purpose. The override would already have
  // moved and stretched it, and a bar without a single border wants the move alone.
  TRect r = TzqBarPainter::BarMarkItemRect(ABarControl);
  if (ABarControl->IsStatusBar() || ABarControl->DockingStyle() == dsNone) return r;
  TRect b{};
  BarBorderSizes(bar, ABarControl->DockingStyle(), b);
  return ABarControl->IsRealVertical() ? SkinBarMoved(r, 0, b.Bottom) : SkinBarMoved(r, b.Right, 0);
}

Integer TzqBarSkinPainter::MarkSizeX(TCustomzqBarControl* ABarControl) {
  return ElementSize(BarCustomizeElement(ABarControl)).cx;
}

void TzqBarSkinPainter::BarMarkRectInvalidate(TCustomzqBarControl* ABarControl) {
  TzqBarPainter::BarMarkRectInvalidate(ABarControl);
  // A docked bar's mark reaches into the non-client frame, which invalidating the client area does
  // not repaint. WM_NCPAINT with 1 as its region asks for the whole frame, and SendMessage has it
  // done before returning.
  if (ABarControl && ABarControl->HandleAllocated() && ABarControl->DockingStyle() != dsNone)
    SendMessage(ABarControl->Handle(), WM_NCPAINT, 1, 0);
}

void TzqBarSkinPainter::BarCaptionFillBackground(TCustomzqBarControl* ABarControl, HDC DC, const TRect& R,
                                                 HBRUSH AToolbarBrush) {
  // Also the base for BarDrawCloseButton and BarDrawMark, which fill with it before drawing their
  // glyphs. A change of colour here therefore shows in the caption and under its buttons together.
  const TColor color = SkinBarFloatColor(SkinInfo());
  if (color != clDefault)
    SkinBarFillColor(DC, R, color);
  else
    TzqBarPainter::BarCaptionFillBackground(ABarControl, DC, R, AToolbarBrush);
}

TColor TzqBarSkinPainter::GetBarCaptionTextColor(TCustomzqBarControl* ABarControl) {
  TzqSkinInfo* info = SkinInfo();
  if (info && info->FloatingBar && SkinBarRealColor(info->FloatingBar->TextColor()) != clDefault)
    return info->FloatingBar->TextColor();
  return TzqBarPainter::GetBarCaptionTextColor(ABarControl);
}

void TzqBarSkinPainter::BarCalcFloatingCaptionOffset(TCustomzqBarControl* ABarControl, Integer& X, TRect& R) {
  TzqBarPainter::BarCalcFloatingCaptionOffset(ABarControl, X, R);
  X += 2;
  // The text stops where the caption buttons begin.
  if (ABarControl->HasCaptionButtons()) {
    Integer buttons = (ABarControl->HasCloseButton() ? 1 : 0) + (ABarControl->HasMark() ? 1 : 0);
    // Each caption button takes a square of BarCaptionSize. With close button and mark present, a
    // size of 18 and R from 0 to 100, the text ends at 64. The maximum keeps a very narrow bar
    // from getting a negative text width.
    R.Right = std::max(R.Left, R.Right - buttons * BarCaptionSize());
  }
}

void TzqBarSkinPainter::BarDrawFloatingBarCaption(TCustomzqBarControl* ABarControl, HDC DC, const TRect& R,
                                                  const TRect& CR, HBRUSH AToolbarBrush) {
  const TColor color = SkinBarFloatColor(SkinInfo());
  if (color == clDefault) {
    TzqBarPainter::BarDrawFloatingBarCaption(ABarControl, DC, R, CR, AToolbarBrush);
    return;
  }
  // Only the brush is replaced; the caption's layout and text stay with the inherited method. The
  // guard deletes the brush after that call has finished with it, even if it throws.
  HBRUSH brush = CreateSolidBrush(ColorToRGB(color));
  auto free = ScopeExit([&] { DeleteObject(brush); });
  TzqBarPainter::BarDrawFloatingBarCaption(ABarControl, DC, R, CR, brush);
}

void TzqBarSkinPainter::BarDrawFloatingBarBorder(TCustomzqBarControl* ABarControl, HDC DC, const TRect& R,
                                                 const TRect& CR, HBRUSH AToolbarBrush) {
  TzqSkinInfo* info = SkinInfo();
  if (!info || !info->FloatingBar) {
    TzqBarPainter::BarDrawFloatingBarBorder(ABarControl, DC, R, CR, AToolbarBrush);
    return;
  }
  // A frame the skin leaves without colour is not drawn.
  const TColor border = SkinBarRealColor(info->FloatingBar->Borders()->Left()->Color());
  const TColor color = SkinBarFloatColor(info);
  if (border != clDefault) SkinBarFrameColor(DC, R, border);
  // The second ring lies one pixel inside the first and takes the fill colour, so the frame blends
  // into the bar. With R {0,0,200,60} it runs along {1,1,199,59}.
  if (color != clDefault) SkinBarFrameColor(DC, SkinBarInflated(R, -1), color);
}

void TzqBarSkinPainter::DrawCaptionButton(HDC DC, const TRect& R, Integer AState, Integer AGlyph) {
  TzqSkinInfo* info = SkinInfo();
  if (!info) return;
  // Face first, glyph over it. The glyph is drawn in the normal state whatever AState says, so hot
  // and pressed show in the face alone.
  DrawElement(info->DockControlWindowButton, DC, R, SkinBarCaptionButtonState(AState));
  DrawElement(info->DockControlWindowButtonGlyphs, DC, R, esNormal, AGlyph);
}

void TzqBarSkinPainter::BarDrawCloseButton(TCustomzqBarControl* ABarControl, HDC DC, const TRect& R) {
  TSkinBarClipKeeper keep(DC);
  SkinBarIntersectClip(DC, R);
  // The caption colour goes down before the button, so a button picture with transparent parts
  // does not mix with the previous state's pixels.
  BarCaptionFillBackground(ABarControl, DC, R, ABarControl->GetToolbarBrush());
  DrawCaptionButton(DC, R, ABarControl->CloseButtonState(), 2);
}

void TzqBarSkinPainter::BarDrawMark(TCustomzqBarControl* ABarControl, HDC DC, const TRect& MarkR) {
  TSkinBarClipKeeper keep(DC);
  SkinBarIntersectClip(DC, MarkR);
  BarCaptionFillBackground(ABarControl, DC, MarkR, ABarControl->GetToolbarBrush());
  DrawCaptionButton(DC, MarkR, ABarControl->GetMarkState(), 6);
}

void TzqBarSkinPainter::BarDrawMarkBackground(TCustomzqBarControl* ABarControl, HDC DC, const TRect& R, HBRUSH ABrush) {
  // Any mark state but msNone counts as hot. ABrush is not used: where a background is needed,
  // PaintBarMark takes the bar's own toolbar brush.
  PaintBarMark(ABarControl, DC, ABarControl->GetMarkState() != msNone, R);
}

void TzqBarSkinPainter::BarDrawBeginGroup(TCustomzqBarControl* ABarControl, HDC DC, const TRect& ABeginGroupRect,
                                          HBRUSH AToolbarBrush, bool AHorz) {
  TzqSkinInfo* info = SkinInfo();
  // The background is painted even when the skin has no separator, so the gap between groups never
  // keeps old pixels.
  ABarControl->DrawBackground(DC, ABeginGroupRect, true, clNone, AToolbarBrush);
  if (info) DrawElement(AHorz ? info->BarSeparator : info->BarVerticalSeparator, DC, ABeginGroupRect);
}

// Paints a docked toolbar in layers: parent background, bar element, mark, grip. AWhole is the
// whole window in the caller's coordinates, and the caller sets the clip. Both callers have
// checked that BarElement is not null, and a new one must do so too.
void TzqBarSkinPainter::DrawToolbarBackground(TCustomzqBarControl* ABarControl, HDC DC, const TRect& AWhole,
                                              bool ASkipDecorations) {
  const bool vertical = ABarControl->IsRealVertical();
  const bool mayDock = SkinBarMayDock(ABarControl);
  const Integer gripper = mayDock ? GripperSize(ABarControl) : 0;
  // The bar's element covers what is left after grip and mark are taken off. For a horizontal bar
  // of 300 with a grip of 8 and a mark 12 wide, content runs from 8 to 288.
  TRect content = AWhole;
  if (vertical)
    content.Top += gripper;
  else
    content.Left += gripper;
  // A status bar's mark is left out here, so it neither narrows the content nor gets painted in
  // this method.
  const bool mark = ABarControl->HasMark() && !ABarControl->IsStatusBar();
  TRect markItem{};
  TPoint origin{0, 0};
  if (mark) {
    markItem = BarMarkItemRect(ABarControl);
    // The mark lies in client coordinates; AWhole starts at the window's corner.
    const TRect client = SkinBarClientInWindow(ABarControl);
    origin = TPoint{AWhole.Left + client.Left, AWhole.Top + client.Top};
    if (vertical)
      content.Bottom -= markItem.Height();
    else
      content.Right -= markItem.Width();
  }
  TzqSkinElement* element = BarElement(ABarControl);
  // Filled over all of AWhole, not just content, because the strips under the mark and the grip
  // also need something behind them. The source rectangle starts at 0,0, being in window
  // coordinates.
  BarFillParentBackground(ABarControl, DC, AWhole, TRect{0, 0, AWhole.Width(), AWhole.Height()},
                          ABarControl->GetToolbarBrush(), clNone);
  FBarElementCacheList->DrawElement(DC, element, content);
  // With FPaintingBackground set, the call comes from inside PaintBarMark. Going on would paint
  // the mark, which asks for the background again, without end.
  if (ASkipDecorations || FPaintingBackground) return;
  if (mark)
    PaintBarMark(ABarControl, DC, ABarControl->GetMarkState() != msNone, SkinBarMoved(markItem, origin.X, origin.Y));
  if (mayDock) {
    TRect grip = vertical ? TRect{AWhole.Left, AWhole.Top, AWhole.Right, AWhole.Top + gripper}
                          : TRect{AWhole.Left, AWhole.Top, AWhole.Left + gripper, AWhole.Bottom};
    // A grip with alpha gets the parent's background once more, so that it blends with the dock
    // and not with whatever lies in its strip. The source rectangle is the grip moved back to
    // window coordinates.
    TzqSkinElement* drag = BarDragElement(ABarControl);
    if (drag && drag->IsAlphaUsed())
      BarFillParentBackground(ABarControl, DC, grip, SkinBarMoved(grip, -AWhole.Left, -AWhole.Top), nullptr, clNone);
    DrawElement(drag, DC, grip);
  }
}

void TzqBarSkinPainter::BarDrawDockedBackground(TCustomzqBarControl* ABarControl, HDC DC, const TRect& ADestR,
                                                const TRect& ASourceR, HBRUSH ABrush, TColor AColor) {
  TzqBar* bar = SkinBarToolbarOf(ABarControl);
  TzqSkinElement* element = BarElement(ABarControl);
  // A borderless bar shows its dock, and a bar with a background bitmap must show that bitmap;
  // both are the inherited method's work, as is a skin without the element.
  if (!bar || bar->BorderStyle() == bbsNone || !element || ABarControl->GetBackgroundBitmap()) {
    TzqBarPainter::BarDrawDockedBackground(ABarControl, DC, ADestR, ASourceR, ABrush, AColor);
    return;
  }
  // The whole window in the caller's coordinates: the source lies in window
  // coordinates, so the window's corner is where the source maps it.
  const TSize size = SkinBarWindowSize(ABarControl);
  // With the source at x 30 and the destination at x 10, the window starts at -20. The element is
  // thus drawn at its full size and cut by the clip, so partial repaints line up with full ones.
  const TRect whole =
      SkinBarMoved(TRect{0, 0, size.cx, size.cy}, ADestR.Left - ASourceR.Left, ADestR.Top - ASourceR.Top);
  TSkinBarClipKeeper keep(DC);
  SkinBarIntersectClip(DC, ADestR);
  // A background copied to another place (a dragged or partly drawn bar)
  // carries no mark or grip of its own.
  DrawToolbarBackground(ABarControl, DC, whole, ADestR != ASourceR);
}

void TzqBarSkinPainter::BarDrawDockedBarBorder(TCustomzqBarControl* ABarControl, HDC DC, const TRect& R,
                                               HBRUSH AToolbarBrush) {
  if (!BarElement(ABarControl)) {
    TzqBarPainter::BarDrawDockedBarBorder(ABarControl, DC, R, AToolbarBrush);
    return;
  }
  TSkinBarClipKeeper keep(DC);
  // Keeps the border paint off the client area, where the items are; without it a frame repaint
  // would wipe them until the next client paint.
  SkinBarExcludeClip(DC, SkinBarClientInWindow(ABarControl));
  DrawToolbarBackground(ABarControl, DC, R, false);
}

void TzqBarSkinPainter::BarDrawFloatingBackground(TCustomzqBarControl* ABarControl, HDC DC, const TRect& ADestR,
                                                  const TRect& ASourceR, HBRUSH ABrush, TColor AColor) {
  TzqSkinInfo* info = SkinInfo();
  if (!info || !info->FloatingBar || ABarControl->GetBackgroundBitmap()) {
    TzqBarPainter::BarDrawFloatingBackground(ABarControl, DC, ADestR, ASourceR, ABrush, AColor);
    return;
  }
  TSkinBarClipKeeper keep(DC);
  SkinBarIntersectClip(DC, ADestR);
  // The client area in window coordinates, mapped as the source is.
  const TPoint o = ABarControl->GetClientOffset();
  // The element is stretched over the whole client area, not over ADestR, and the clip selects the
  // part wanted. Otherwise each partial repaint would squeeze the full picture into a small strip.
  DrawElement(
      info->FloatingBar, DC,
      SkinBarMoved(ABarControl->ClientRect(), o.X + ADestR.Left - ASourceR.Left, o.Y + ADestR.Top - ASourceR.Top));
}

void TzqBarSkinPainter::DockControlFillBackground(TObject* ADockControl, HDC DC, const TRect& ADestR,
                                                  const TRect& ASourceR, const TRect& AWholeR, HBRUSH ABrush,
                                                  TColor AColor) {
  auto* dock = dynamic_cast<TzqDockControl*>(ADockControl);
  // Stays null for anything that is not a dock control, which sends the request to the inherited
  // fill.
  TBitmap* cache = dock ? dock->BackgroundTempBitmap() : nullptr;
  TzqSkinInfo* info = SkinInfo();
  if (!cache || !info || !info->Dock) {
    TzqBarPainter::DockControlFillBackground(ADockControl, DC, ADestR, ASourceR, AWholeR, ABrush, AColor);
    return;
  }
  // Drawn once while empty; the dock clears it when it changes size.
  if (cache->Empty()) {
    // The element is drawn once at the full size of AWholeR with its corner at 0,0. Later calls
    // copy from the bitmap, so repainting many small strips of a dock does not stretch the skin
    // picture each time.
    cache->SetPixelFormat(pf32bit);
    cache->SetSize(AWholeR.Width(), AWholeR.Height());
    DrawElement(info->Dock, cache->Canvas()->Handle(), TRect{0, 0, AWholeR.Width(), AWholeR.Height()});
  }
  // The bitmap begins at AWholeR's corner, so that corner is taken off the source: with the source
  // at 40 and AWholeR.Left at 10, copying starts at column 30.
  BitBlt(DC, ADestR.Left, ADestR.Top, ADestR.Width(), ADestR.Height(), cache->Canvas()->Handle(),
         ASourceR.Left - AWholeR.Left, ASourceR.Top - AWholeR.Top, SRCCOPY);
}

void TzqBarSkinPainter::BarDrawMDIButton(TCustomzqBarControl* ABarControl, Integer AButton, Integer AState, HDC DC,
                                         const TRect& R) {
  TzqSkinInfo* info = SkinInfo();
  if (!info) return;
  TzqSkinElement* element = nullptr;
  switch (AButton) {
    case mdibMinimize: element = info->BarMDIButtonMinimize; break;
    case mdibRestore: element = info->BarMDIButtonRestore; break;
    // Any button code other than minimize and restore is drawn as close.
    default: element = info->BarMDIButtonClose; break;
  }
  // Hot and pressed pictures with transparent parts would otherwise be blended over the previous
  // state. Opaque ones cover the rectangle, and the background is saved.
  if (element && element->IsAlphaUsed())
    ABarControl->DrawBackground(DC, R, true, clNone, ABarControl->GetToolbarBrush());
  DrawElement(element, DC, R, SkinBarMDIButtonState(AState));
}

// ---- bar status bars ---------------------------------------------------------------------------

TRect TzqBarSkinPainter::StatusBarBorderOffsets() {
  TzqSkinInfo* info = SkinInfo();
  if (info && info->FormStatusBar) return ElementContentOffset(info->FormStatusBar);
  return TzqBarPainter::StatusBarBorderOffsets();
}

TSize TzqBarSkinPainter::StatusBarGripSize(TzqBarManager* ABarManager) {
  return FSkinPainter ? FSkinPainter->SizeGripSize() : TzqBarPainter::StatusBarGripSize(ABarManager);
}

void TzqBarSkinPainter::StatusBarFillBackground(TCustomzqBarControl* ABarControl, HDC DC, const TRect& ADestR,
                                                const TRect& ASourceR, const TRect& AWholeR, HBRUSH ABrush,
                                                TColor AColor) {
  TzqSkinInfo* info = SkinInfo();
  if (!info || !info->FormStatusBar) {
    TzqBarPainter::StatusBarFillBackground(ABarControl, DC, ADestR, ASourceR, AWholeR, ABrush, AColor);
    return;
  }
  TSkinBarClipKeeper keep(DC);
  SkinBarIntersectClip(DC, ADestR);
  // AWholeR moved by the same distance that takes source to destination. The element is drawn at
  // the bar's full size and cut to ADestR by the clip.
  const TRect r = SkinBarMoved(AWholeR, ADestR.Left - ASourceR.Left, ADestR.Top - ASourceR.Top);
  if (info->FormStatusBar->IsAlphaUsed()) BarFillParentBackground(ABarControl, DC, r, AWholeR, ABrush, AColor);
  DrawElement(info->FormStatusBar, DC, r);
}

void TzqBarSkinPainter::BarDrawStatusBarBorder(TCustomzqBarControl* ABarControl, HDC DC, const TRect& R,
                                               HBRUSH AToolbarBrush) {
  TzqSkinInfo* info = SkinInfo();
  if (!info || !info->FormStatusBar) {
    TzqBarPainter::BarDrawStatusBarBorder(ABarControl, DC, R, AToolbarBrush);
    return;
  }
  TSkinBarClipKeeper keep(DC);
  // Drawing the full element with its content cut out leaves just the frame, in step with the same
  // element drawn as background.
  SkinBarExcludeClip(DC, SkinBarShrunk(R, ElementContentOffset(info->FormStatusBar)));
  DrawElement(info->FormStatusBar, DC, R);
}

void TzqBarSkinPainter::BarDrawStatusBarGrip(TCustomzqBarControl* ABarControl, HDC DC, const TRect& R,
                                             HBRUSH AToolbarBrush) {
  if (!FSkinPainter) {
    TzqBarPainter::BarDrawStatusBarGrip(ABarControl, DC, R, AToolbarBrush);
    return;
  }
  // FSkinPainter draws on a TcxCanvas, while this method is handed a bare DC; the wrapper lends
  // the DC for the one call.
  TSkinBarDCCanvas canvas(DC);
  FSkinPainter->DrawSizeGrip(canvas.Cx(), R, clNone, coBottomRight);
}

TRect TzqBarSkinPainter::StaticControlGetBorderOffsets(TCustomzqBarControl* AParent,
                                                       TzqBarStaticBorderStyle ABorderStyle) {
  // The skin's offsets apply on status bars alone, and there ABorderStyle is not consulted.
  // Elsewhere the border style decides through the inherited method.
  TzqSkinInfo* info = SkinInfo();
  if (AParent && AParent->IsStatusBar() && info && info->LinkBorderPainter)
    return ElementContentOffset(info->LinkBorderPainter);
  return TzqBarPainter::StaticControlGetBorderOffsets(AParent, ABorderStyle);
}

void TzqBarSkinPainter::DrawStaticBackground(TzqBarStaticLikeControlDrawParams* ADrawParams, const TRect& ARect) {
  TzqBarPainter::DrawStaticBackground(ADrawParams, ARect);
  TCustomzqBarControl* bar = ADrawParams->BarItemControl()->Parent();
  TzqSkinInfo* info = SkinInfo();
  if (bar && bar->IsStatusBar() && info && info->LinkBorderPainter)
    DrawElement(info->LinkBorderPainter, ADrawParams->Canvas->Handle(),
                SkinBarShrunk(ARect, ElementContentOffset(info->LinkBorderPainter)));
}

void TzqBarSkinPainter::DrawStaticBorder(TzqBarStaticLikeControlDrawParams* ADrawParams, TRect& ARect) {
  TzqBarItemControl* control = ADrawParams->BarItemControl();
  TCustomzqBarControl* bar = control->Parent();
  TzqSkinInfo* info = SkinInfo();
  const TRect& o = ADrawParams->BorderOffsets;
  // With four zero offsets there is no ring to draw, and the inherited method handles the control.
  const bool hasBorder = o.Left != 0 || o.Top != 0 || o.Right != 0 || o.Bottom != 0;
  if (!(bar && bar->IsStatusBar() && info && info->LinkBorderPainter && hasBorder)) {
    TzqBarPainter::DrawStaticBorder(ADrawParams, ARect);
    return;
  }
  HDC dc = ADrawParams->Canvas->Handle();
  // The ring between ARect and inner is the border. With ARect {0,0,80,20} and offsets of 2, inner
  // is {2,2,78,18}.
  const TRect inner = SkinBarShrunk(ARect, o);
  {
    TSkinBarClipKeeper keep(dc);
    // Inner is excluded before both draws, so neither the background nor the element's middle
    // touches what lies inside the border. The block ends here so that the clip is back before
    // returning.
    SkinBarExcludeClip(dc, inner);
    DrawBackground(control, dc, ARect, control->GetBackgroundBrush(), false);
    DrawElement(info->LinkBorderPainter, dc, ARect);
  }
  // The caller gets the remaining area back through ARect and must go on with it, not with the
  // rectangle it passed in.
  ARect = inner;
}

// ---- menus -------------------------------------------------------------------------------------

Integer TzqBarSkinPainter::SubMenuBeginGroupIndent() { return FFlatPainter->SubMenuBeginGroupIndent(); }

Integer TzqBarSkinPainter::SubMenuControlGetItemTextIndent(TzqBarItemControlDrawParams* ADrawParams) {
  return FFlatPainter->SubMenuControlGetItemTextIndent(ADrawParams);
}

void TzqBarSkinPainter::CustomComboDrawItem(TzqBarCustomCombo* ABarCustomCombo, TCanvas* ACanvas, Integer AIndex,
                                            const TRect& ARect, TOwnerDrawState AState, bool AInteriorIsDrawing) {
  FFlatPainter->CustomComboDrawItem(ABarCustomCombo, ACanvas, AIndex, ARect, AState, AInteriorIsDrawing);
}

// The height of the separator picture, or 0 without one. SubMenuControlBeginGroupRect and
// SubMenuControlDrawBeginGroup both build on this value, so the reserved space and the drawn line
// stay equal.
Integer TzqBarSkinPainter::SubMenuControlBeginGroupSize() {
  TzqSkinInfo* info = SkinInfo();
  return ElementSize(info ? info->PopupMenuSeparator : nullptr).cy;
}

Integer TzqBarSkinPainter::SubMenuGetSeparatorSize() { return SubMenuControlBeginGroupSize(); }

TRect TzqBarSkinPainter::SubMenuControlBeginGroupRect(TCustomzqBarControl*, TzqBarItemControl*,
                                                      const TRect& AItemRect) {
  // The separator's strip lies above the item, outside its rectangle: for an item top of 40 and a
  // size of 3 it spans 37 to 40.
  return TRect{AItemRect.Left, AItemRect.Top - SubMenuControlBeginGroupSize(), AItemRect.Right, AItemRect.Top};
}

void TzqBarSkinPainter::SubMenuControlCalcDrawingConsts(TcxCanvas* ACanvas, Integer ATextSize, Integer& AMenuArrowWidth,
                                                        Integer& AMarkSize) {
  TzqBarPainter::SubMenuControlCalcDrawingConsts(ACanvas, ATextSize, AMenuArrowWidth, AMarkSize);
  TzqSkinInfo* info = SkinInfo();
  // Comes after the inherited call because that call sets both outputs. Just the mark size is
  // replaced, and the arrow width stays as inherited.
  if (info && info->PopupMenuExpandButton) AMarkSize = ElementSize(info->PopupMenuExpandButton).cy;
}

Integer TzqBarSkinPainter::SubMenuControlDetachCaptionAreaSize(TCustomzqBarControl* AMenu) {
  // One more than the caption's height; SubMenuControlDrawBorder takes that one off again when it
  // places the caption.
  return AMenu->DetachCaptionHeight() + 1;
}

void TzqBarSkinPainter::SubMenuControlOffsetDetachCaptionRect(TCustomzqBarControl*, TRect& R) {
  R = SkinBarInflated(R, -2);
}

void TzqBarSkinPainter::SubMenuControlDrawBorder(TCustomzqBarControl* AMenu, HDC DC, const TRect& R) {
  TzqSkinInfo* info = SkinInfo();
  if (!info || !info->PopupMenu) {
    TzqBarPainter::SubMenuControlDrawBorder(AMenu, DC, R);
    return;
  }
  {
    TSkinBarClipKeeper keep(DC);
    // The client area is given in window coordinates and moved to R's corner, so that the element
    // paints the menu's frame without covering the items.
    SkinBarExcludeClip(DC, SkinBarMoved(SkinBarClientInWindow(AMenu), R.Left, R.Top));
    DrawElement(info->PopupMenu, DC, R);
  }
  if (AMenu->IsDetachable()) {
    // The caption lies just inside the border. With a DetachCaptionHeight of 9 the area size is
    // 10, the rectangle is 9 high, and the offset of 2 on each side leaves a bar 5 high.
    TRect caption = SkinBarInflated(R, -SubMenuControlBorderSize());
    caption.Bottom = caption.Top + SubMenuControlDetachCaptionAreaSize(AMenu) - 1;
    SubMenuControlOffsetDetachCaptionRect(AMenu, caption);
    SubMenuControlDrawDetachCaption(AMenu, DC, caption);
  }
}

void TzqBarSkinPainter::SubMenuControlDrawBackground(TCustomzqBarControl* AMenu, TcxCanvas* ACanvas, const TRect& ARect,
                                                     HBRUSH ABrush, TColor AColor) {
  TzqSkinInfo* info = SkinInfo();
  TzqBarManager* manager = AMenu ? AMenu->BarManager() : nullptr;
  TBitmap* bitmap = manager ? manager->Backgrounds()->SubMenu() : nullptr;
  // A submenu bitmap set in the bar manager takes precedence over the skin.
  if (!info || !info->PopupMenu || (bitmap && !bitmap->Empty())) {
    TzqBarPainter::SubMenuControlDrawBackground(AMenu, ACanvas, ARect, ABrush, AColor);
    return;
  }
  HDC dc = ACanvas->Handle();
  TSkinBarClipKeeper keep(dc);
  SkinBarIntersectClip(dc, ARect);
  const TRect client = AMenu->ClientRect();
  // Inflated by the border size, the element's frame falls outside the client area and its middle
  // fills it. This matches the frame that SubMenuControlDrawBorder draws around the window.
  DrawElement(info->PopupMenu, dc, SkinBarInflated(client, SubMenuControlBorderSize()));
  // The band takes the non-recent strip behind a non-recent row.
  bool nonRecent = false;
  if (TzqBarItemLinks* links = AMenu->ItemLinks())
    for (Integer i = 0; i < links->VisibleItemCount(); ++i) {
      TzqBarItemLink* link = links->VisibleItems(i);
      const TRect item = link->ItemRect();
      // Finds the row that contains the top of ARect; the bottom is exclusive, so at a shared edge
      // the lower row is chosen. The whole band takes that row's look, which relies on the clip to
      // ARect and on callers painting row by row.
      if (link->Control() && item.Top <= ARect.Top && ARect.Top < item.Bottom) {
        nonRecent = link->Control()->NonRecent();
        break;
      }
    }
  // The band begins after the side bar, when there is one, and runs the full client height. Only
  // its part within ARect passes the clip.
  const Integer side = AMenu->HasSideBar() ? AMenu->SideBarWidth() : 0;
  const TRect band{client.Left + side, client.Top, client.Left + side + SubMenuControlGetBandSize(AMenu),
                   client.Bottom};
  DrawElement(nonRecent ? info->PopupMenuSideStripNonRecent : info->PopupMenuSideStrip, dc, band);
}

void TzqBarSkinPainter::SubMenuControlDrawDetachCaption(TCustomzqBarControl* AMenu, HDC DC, const TRect& R) {
  TzqSkinInfo* info = SkinInfo();
  // DrawElement returning false is the sign that the skin has no separator, and the inherited
  // caption is drawn. Without a skin the first test already leads there.
  if (!info || !DrawElement(info->PopupMenuSeparator, DC, R))
    TzqBarPainter::SubMenuControlDrawDetachCaption(AMenu, DC, R);
}

void TzqBarSkinPainter::SubMenuControlDrawBeginGroup(TCustomzqBarControl* AMenu, TzqBarItemControl* AControl,
                                                     TcxCanvas* ACanvas, const TRect& ABeginGroupRect) {
  TzqSkinInfo* info = SkinInfo();
  if (!info || !info->PopupMenuSeparator) {
    TzqBarPainter::SubMenuControlDrawBeginGroup(AMenu, AControl, ACanvas, ABeginGroupRect);
    return;
  }
  HDC dc = ACanvas->Handle();
  // The item's background goes down first, since the separator starts to the right of the band and
  // leaves the left part of the strip uncovered.
  DrawBackground(AControl, dc, ABeginGroupRect, AMenu->CurrentBackgroundBrush(), false);
  Integer textOffset = SubMenuControlGetBandSize(AMenu) + (AMenu->HasSideBar() ? AMenu->SideBarWidth() : 0);
  const Integer size = SubMenuGetSeparatorSize();
  // The line starts past the side bar, the band and the begin-group indent. With 0, 24 and 4 it
  // begins 28 from the left. It is aligned to the bottom of the strip, next to the item it belongs
  // to.
  DrawElement(info->PopupMenuSeparator, dc,
              TRect{ABeginGroupRect.Left + SubMenuBeginGroupIndent() + textOffset, ABeginGroupRect.Bottom - size,
                    ABeginGroupRect.Right, ABeginGroupRect.Bottom});
}

void TzqBarSkinPainter::SubMenuControlDrawSeparator(TcxCanvas* ACanvas, const TRect& ARect) {
  TzqSkinInfo* info = SkinInfo();
  TzqSkinElement* separator = info ? info->PopupMenuSeparator : nullptr;
  if (!separator) {
    TzqBarPainter::SubMenuControlDrawSeparator(ACanvas, ARect);
    return;
  }
  HDC dc = ACanvas->Handle();
  if (separator->IsAlphaUsed() && info->PopupMenu) {
    // The menu's own picture shows through the separator.
    TSkinBarClipKeeper keep(dc);
    SkinBarIntersectClip(dc, ARect);
    TRect r = ARect;
    if (TzqSkinImage* image = info->PopupMenu->Image()) {
      const TRect m = image->Margins()->Rect();
      TzqSkinBorders* b = info->PopupMenu->Borders();
      // The menu's picture is enlarged on each side by the wider of its stretch margin and border,
      // so its frame falls outside ARect and is clipped away. Just the middle of the menu shows
      // behind the separator.
      r = TRect{r.Left - std::max(m.Left, b->Left()->Thin()), r.Top - std::max(m.Top, b->Top()->Thin()),
                r.Right + std::max(m.Right, b->Right()->Thin()), r.Bottom + std::max(m.Bottom, b->Bottom()->Thin())};
    }
    DrawElement(info->PopupMenu, dc, r);
  }
  DrawElement(separator, dc, ARect);
}

void TzqBarSkinPainter::SubMenuControlDrawMarkContent(TCustomzqBarControl* AMenu, HDC DC, const TRect& R,
                                                      bool ASelected) {
  TzqSkinInfo* info = SkinInfo();
  // The skinned arrow looks the same selected or not; ASelected matters to the inherited drawing
  // alone. The highlight is painted by SubMenuControlPaintMarkSelection.
  if (!info || !DrawElement(info->PopupMenuExpandButton, DC, R))
    TzqBarPainter::SubMenuControlDrawMarkContent(AMenu, DC, R, ASelected);
}

void TzqBarSkinPainter::SubMenuControlPaintMarkSelection(TCustomzqBarControl* AMenu, HDC DC, const TRect& R) {
  TzqSkinInfo* info = SkinInfo();
  if (!info || !DrawElement(info->PopupMenuLinkSelected, DC, R, esHot))
    TzqBarPainter::SubMenuControlPaintMarkSelection(AMenu, DC, R);
}

void TzqBarSkinPainter::DrawItemBackgroundInSubMenu(TzqBarItemControlDrawParams* ADrawParams, const TRect& R) {
  TzqBarItemControl* control = ADrawParams->BarItemControl();
  HDC dc = ADrawParams->Canvas->Handle();
  // Painted for unselected rows as well, so moving the selection away erases the old highlight.
  DrawBackground(control, dc, R, control->GetBackgroundBrush(), false);
  if (!ADrawParams->DrawSelected) return;
  TzqSkinInfo* info = SkinInfo();
  if (!info) return;
  // A disabled row can still be selected, by the keyboard for instance, and then gets the
  // element's disabled picture.
  const TzqSkinElementState state = ADrawParams->Enabled ? esHot : esDisabled;
  auto* button = dynamic_cast<TzqBarButtonLikeControlDrawParams*>(ADrawParams);
  if (button && button->SplitDropDown && button->IsDropDown && info->PopupMenuSplitButton) {
    // The button part stops where the arrow starts, as DrawButtonControlArrowBackground draws the
    // arrow part with PopupMenuSplitButton2. A skin without PopupMenuSplitButton gets one
    // highlight over the whole row.
    DrawElement(info->PopupMenuSplitButton, dc, TRect{R.Left, R.Top, R.Right - button->ArrowSize.cx, R.Bottom}, state);
    return;
  }
  DrawElement(info->PopupMenuLinkSelected, dc, R, state);
}

void TzqBarSkinPainter::InPlaceSubItemControlDrawBackground(TzqBarItemControlDrawParams* ADrawParams,
                                                            const TRect& ARect) {
  // When selected it looks like any other menu row, so the work is handed over and the side strip
  // is not drawn.
  if (ADrawParams->DrawSelected) {
    DrawItemBackgroundInSubMenu(ADrawParams, ARect);
    return;
  }
  TzqBarItemControl* control = ADrawParams->BarItemControl();
  HDC dc = ADrawParams->Canvas->Handle();
  DrawBackground(control, dc, ARect, control->GetBackgroundBrush(), false);
  TzqSkinInfo* info = SkinInfo();
  if (info && info->PopupMenuSideStrip)
    DrawElement(info->PopupMenuSideStrip, dc, SkinBarShrunk(ARect, ElementContentOffset(info->PopupMenuSideStrip)));
}

void TzqBarSkinPainter::DrawSeparatorGlyphAndCaption(TzqBarSeparatorControlDrawParams* ADrawParams,
                                                     const TRect& ARect) {
  TzqSkinInfo* info = SkinInfo();
  if (!info || !info->ItemSeparator) {
    TzqBarPainter::DrawSeparatorGlyphAndCaption(ADrawParams, ARect);
    return;
  }
  TzqBarItemControl* control = ADrawParams->BarItemControl();
  HDC dc = ADrawParams->Canvas->Handle();
  DrawBackground(control, dc, ARect, control->GetBackgroundBrush(), false);
  DrawElement(info->ItemSeparator, dc, ARect);
  // The text keeps clear of the separator line at the bottom, and also at the top unless IsTop is
  // set. With ARect 0 to 24 high and a size of 2, the text lies between 2 and 22, or 0 and 22 with
  // IsTop.
  TRect text = ARect;
  text.Left += SeparatorControlGetIndents(ADrawParams, iatCaption).Left;
  text.Bottom -= SeparatorControlSeparatorSize();
  if (!ADrawParams->IsTop) text.Top += SeparatorControlSeparatorSize();
  // Alignment is horizontal only; DT_VCENTER works together with DT_SINGLELINE, which is why both
  // flags are passed below.
  const Integer alignment = ADrawParams->Alignment == taCenter         ? DT_CENTER
                            : ADrawParams->Alignment == taRightJustify ? DT_RIGHT
                                                                       : DT_LEFT;
  DrawItemText(control, dc, ADrawParams->Caption, text, alignment, ADrawParams->Enabled, false, false, true, true,
               DT_SINGLELINE | DT_VCENTER);
}

// ---- buttons and glyphs ------------------------------------------------------------------------

bool TzqBarSkinPainter::IsCustomSelectedTextColorExists(TzqBarItemControl* AItemControl) {
  TCustomzqBarControl* bar = AItemControl ? AItemControl->Parent() : nullptr;
  // Uses the same lookup as GetItemTextColor, so it answers true just when that method would
  // return a separate hot colour. Keep the two conditions in step.
  return bar && IsSkinnedBarControl(bar) && ValidTextColorHot(BarTextColorElement(bar)) != clDefault;
}

TColor TzqBarSkinPainter::GetItemTextColor(TzqBarItemControl* AItemControl, bool ASelected, bool AFlat) {
  TCustomzqBarControl* bar = AItemControl ? AItemControl->Parent() : nullptr;
  TzqSkinElement* element = bar && IsSkinnedBarControl(bar) ? BarTextColorElement(bar) : nullptr;
  if (!element) return TzqBarPainter::GetItemTextColor(AItemControl, ASelected, AFlat);
  const TColor hot = ValidTextColorHot(element);
  // A skin without a usable hot colour keeps the normal text colour for selected items, rather
  // than switching to the inherited one.
  return ASelected && hot != clDefault ? hot : element->TextColor();
}

void TzqBarSkinPainter::GetDisabledTextColors(TzqBarItemControl* AItemControl, bool ASelected, bool AFlat,
                                              TColor& AColor1, TColor& AColor2) {
  TzqSkinInfo* info = SkinInfo();
  if (info && info->BarDisabledTextColor) {
    // Both outputs get the same colour, so text drawn in two shades shows none of the usual
    // embossing. The selected and flat flags have no influence here.
    AColor1 = AColor2 = info->BarDisabledTextColor->Value();
    return;
  }
  TzqBarPainter::GetDisabledTextColors(AItemControl, ASelected, AFlat, AColor1, AColor2);
}

void TzqBarSkinPainter::DrawGlyphFrame(TzqBarItemControl* AItemControl, HDC DC, bool ASplit, bool ADroppedDown,
                                       bool APressed, bool ADown, bool ASelected, bool AGlyphEmpty,
                                       TzqBarPaintType APaintType, const TRect& R, bool ANeedBorder, HBRUSH ABrush) {
  TzqSkinInfo* info = SkinInfo();
  if (APaintType == ptMenu) {
    // In menus the frame appears only around the glyph of a checked item, using the check
    // element's image 1. A checked item without a glyph gets nothing here; DrawGlyphCornerCheck
    // draws image 0 of the same element.
    if (ADown && !AGlyphEmpty && info) DrawElement(info->PopupMenuCheck, DC, SkinBarInflated(R, -2), esNormal, 1);
    return;
  }
  DrawBackground(AItemControl, DC, R, ABrush, false);
  // An idle button is just background. This return also guarantees the state choice below that an
  // unselected button is a checked one.
  if (!ASelected && !ADown) return;
  // A split button's fading picture covers button and arrow: its button
  // share goes here, the arrow draws the rest.
  TRect fading = R;
  if (ASplit)
    if (auto* params = dynamic_cast<TzqBarButtonLikeControlDrawParams*>(AItemControl->DrawParams()))
      fading.Right += params->ArrowSize.cx;
  // A running fade replaces the static picture completely, clipped to R. It has to be tried before
  // the element is drawn, or the final state would show through the transition.
  if (DrawFadingImage(AItemControl, DC, fading, R)) return;
  if (!info) return;
  TCustomzqBarControl* bar = AItemControl->Parent();
  TzqSkinElement* element = bar && bar->IsMainMenuBar() ? info->MainMenuLinkSelected : info->LinkSelected;
  TzqSkinElementState state;
  // Follows SkinBarButtonState except that a press does not count while the drop-down is open:
  // selected, pressed and dropped down gives esHot, and the same without the drop-down gives
  // esPressed.
  if (!ASelected)
    state = esChecked;
  else if (ADown)
    state = APressed ? esCheckPressed : esHotCheck;
  else
    state = APressed && !ADroppedDown ? esPressed : esHot;
  DrawElement(element, DC, R, state);
}

void TzqBarSkinPainter::DrawGlyphCornerCheck(TzqBarItemControl* AItemControl, HDC DC, const TRect& R,
                                             TzqBarPaintType APaintType, bool ADowned) {
  TzqSkinInfo* info = SkinInfo();
  if (APaintType != ptMenu || !ADowned || !info || !info->PopupMenuCheck) {
    TzqBarPainter::DrawGlyphCornerCheck(AItemControl, DC, R, APaintType, ADowned);
    return;
  }
  const TSize size = ElementSize(info->PopupMenuCheck);
  // Centres the check at its natural size instead of stretching it: a picture 16 wide in a
  // rectangle of 22 starts 3 from the left.
  const Integer x = R.Left + (R.Width() - size.cx) / 2, y = R.Top + (R.Height() - size.cy) / 2;
  DrawElement(info->PopupMenuCheck, DC, TRect{x, y, x + size.cx, y + size.cy});
}

void TzqBarSkinPainter::DrawButtonControlArrowBackground(TzqBarButtonLikeControlDrawParams* ADrawParams, TRect& R1,
                                                         HBRUSH ABrush) {
  TzqBarItemControl* control = ADrawParams->BarItemControl();
  HDC dc = ADrawParams->Canvas->Handle();
  const bool menu = ADrawParams->PaintType == ptMenu;
  TRect arrow = R1;
  // Outside menus the arrow's share of the fade starts one pixel further left, over the line where
  // it meets the button.
  if (!menu) arrow.Left -= 1;
  if (DrawFadingImage(control, dc, control->GetItemBounds(), arrow)) {
    // The widened rectangle is passed back, so the caller continues with the area that was really
    // painted.
    R1 = arrow;
    return;
  }
  TzqBarPainter::DrawButtonControlArrowBackground(ADrawParams, R1, ABrush);
  const bool active = ADrawParams->DrawSelected || (!menu && ADrawParams->Downed);
  // An open drop-down outside a menu keeps the inherited arrow background without a highlight. In
  // a menu, Downed alone does not make the arrow active; it must be selected.
  if (!active || (!menu && ADrawParams->DroppedDown)) return;
  TzqSkinInfo* info = SkinInfo();
  if (!info) return;
  if (menu) {
    DrawElement(info->PopupMenuSplitButton2, dc, R1, ADrawParams->Enabled ? esHot : esDisabled);
    return;
  }
  TzqSkinElement* element = info->LinkSelected;
  if (!element) return;
  const TzqSkinElementState state =
      SkinBarButtonState(ADrawParams->DrawSelected, ADrawParams->Downed, ADrawParams->IsPressed);
  // Narrower than its margins, the element keeps their width, cut at the right edge.
  const TRect m = element->Image()->Margins()->Rect();
  // Squeezed below its fixed margins the picture's edges would overlap. With margins of 3 and 3
  // and an arrow from 100 to 104, the element is drawn from 98 to 104 and the clip hides the first
  // two columns, leaving the right edge intact.
  if (R1.Width() < m.Left + m.Right) {
    TSkinBarClipKeeper keep(dc);
    SkinBarIntersectClip(dc, R1);
    DrawElement(element, dc, TRect{R1.Right - (m.Left + m.Right), R1.Top, R1.Right, R1.Bottom}, state);
    return;
  }
  DrawElement(element, dc, R1, state);
}

TObject* TzqBarSkinPainter::MakeHintViewInfo(TzqBarManager* ABarManager, const String& AHintText,
                                             const String& AShortCut, TzqScreenTip* AScreenTip) {
  return zqBar::CreateBarHintViewInfo(ABarManager, AHintText, AShortCut, AScreenTip, this);
}

// ---- edits, combos, spin edits, colour combos, date navigator, progress -----------------------

TColor TzqBarSkinPainter::EditGetEnabledBkColor(TzqBarItemControl* AItemControl) {
  const TColor c = FSkinPainter ? FSkinPainter->DefaultEditorBackgroundColorEx(esckNormal) : clDefault;
  // clDefault means that the skin sets no colour, or that there is no skin painter; the inherited
  // colour is used then. The three methods below follow the same pattern.
  return c == clDefault ? TzqBarPainter::EditGetEnabledBkColor(AItemControl) : c;
}

TColor TzqBarSkinPainter::EditGetDisabledBkColor(TzqBarItemControl* AItemControl) {
  const TColor c = FSkinPainter ? FSkinPainter->DefaultEditorBackgroundColorEx(esckDisabled) : clDefault;
  return c == clDefault ? TzqBarPainter::EditGetDisabledBkColor(AItemControl) : c;
}

TColor TzqBarSkinPainter::EditGetEnabledTextColor() {
  const TColor c = FSkinPainter ? FSkinPainter->DefaultEditorTextColorEx(esckNormal) : clDefault;
  return c == clDefault ? TzqBarPainter::EditGetEnabledTextColor() : c;
}

TColor TzqBarSkinPainter::EditGetDisabledTextColor() {
  const TColor c = FSkinPainter ? FSkinPainter->DefaultEditorTextColorEx(esckDisabled) : clDefault;
  return c == clDefault ? TzqBarPainter::EditGetDisabledTextColor() : c;
}

TRect TzqBarSkinPainter::EditControlBorderOffsets(TzqBarPaintType APaintType) {
  // Left, top, right and bottom distances for menus. EditControlDrawBorder and the button indents
  // are derived from them, so a change here moves the field, its frame and its buttons together.
  if (APaintType == ptMenu) return TRect{1, 2, 1, 2};
  return FFlatPainter->EditControlBorderOffsets(APaintType);
}

void TzqBarSkinPainter::EditControlDrawBackground(TzqBarEditLikeControlDrawParams* ADrawParams) {
  TzqBarItemControl* control = ADrawParams->BarItemControl();
  HDC dc = ADrawParams->Canvas->Handle();
  const std::vector<TRect>& parts = control->Parts();
  TSkinBarClipKeeper keep(dc);
  // Part 0 is the edit's content. Excluding it keeps the background from painting over the text
  // field, which would flicker. The parts can still be empty, hence the test before indexing.
  if (!parts.empty()) SkinBarExcludeClip(dc, parts[0]);
  DrawBackground(control, dc, control->GetItemBounds(), control->GetBackgroundBrush(), false);
}

void TzqBarSkinPainter::EditControlDrawBorder(TzqBarEditLikeControlDrawParams* ADrawParams, TRect& ARect) {
  // ARect is shrunk before the early return, so the caller gets the inner rectangle whether or not
  // a frame is drawn.
  ARect = SkinBarShrunk(ARect, EditControlBorderOffsets(ADrawParams->PaintType));
  const bool menu = ADrawParams->PaintType == ptMenu;
  // In menus the selection is shown by EditControlDrawSelectionFrame, so the frame keeps its
  // normal colour there. A transparent edit has no frame until it is selected outside a menu.
  const bool highlighted = ADrawParams->DrawSelected && !menu;
  if (ADrawParams->IsTransparent && !highlighted) return;
  const TColor color = FSkinPainter ? FSkinPainter->GetContainerBorderColor(highlighted) : clBtnShadow;
  // The frame hugs the content. In a menu, {0,0,100,22} shrinks to {1,2,99,20}, and the frame is
  // drawn along {0,1,100,21}.
  SkinBarFrameColor(ADrawParams->Canvas->Handle(), SkinBarInflated(ARect, 1), color);
}

void TzqBarSkinPainter::EditControlDrawSelectionFrame(TzqBarEditLikeControlDrawParams* ADrawParams,
                                                      const TRect& ARect) {
  TzqSkinInfo* info = SkinInfo();
  if (!info || !info->PopupMenuLinkSelected) {
    TzqBarPainter::EditControlDrawSelectionFrame(ADrawParams, ARect);
    return;
  }
  HDC dc = ADrawParams->Canvas->Handle();
  const std::vector<TRect>& parts = ADrawParams->BarItemControl()->Parts();
  // The highlight must go around the field, not over it, so the content is cut out of the clip.
  // Without parts the empty rectangle excludes nothing. A transparent selected edit in a menu
  // leaves one more pixel free on each side.
  TRect content = parts.empty() ? TRect{} : parts[0];
  if (ADrawParams->IsTransparent && ADrawParams->DrawSelected && ADrawParams->PaintType == ptMenu)
    content = SkinBarInflated(content, 1);
  TSkinBarClipKeeper keep(dc);
  SkinBarExcludeClip(dc, content);
  DrawElement(info->PopupMenuLinkSelected, dc, ARect, ADrawParams->Enabled ? esHot : esDisabled);
}

Integer TzqBarSkinPainter::EditControlCaptionAbsoluteLeftIndent(TzqBarEditLikeControlDrawParams* ADrawParams) {
  // Taken from the Office 11 painter, whereas EditControlBorderOffsets outside menus comes from
  // the flat one; the two sources are not interchangeable.
  return FOffice11Painter->EditControlCaptionAbsoluteLeftIndent(ADrawParams);
}

Integer TzqBarSkinPainter::ProgressControlIndent(TzqBarProgressControlDrawParams* ADrawParams) {
  return FOffice11Painter->ProgressControlIndent(ADrawParams);
}

void TzqBarSkinPainter::ComboControlDrawArrowButton(TzqBarItemControlDrawParams* ADrawParams, const TRect& ARect,
                                                    bool AInClientArea) {
  if (!FSkinPainter) {
    TzqBarPainter::ComboControlDrawArrowButton(ADrawParams, ARect, AInClientArea);
    return;
  }
  // The field's colour is laid under the button, so any transparent part of the button picture
  // looks like the edit and not like the bar.
  ADrawParams->Canvas->FillRect(ARect, EditGetBkColor(ADrawParams));
  FSkinPainter->DrawEditorButton(
      ADrawParams->Canvas, ARect, cxbkComboBtn,
      SkinBarEditorButtonState(ADrawParams->Enabled, ADrawParams->DroppedDown, ADrawParams->DrawSelected), cxbpRight);
}

void TzqBarSkinPainter::DropDownListBoxDrawBorder(HDC DC, TColor AColor, const TRect& ARect) {
  // AColor serves only when there is no skin painter. The list gets the border colour of an edit
  // that is not highlighted.
  SkinBarFrameColor(DC, ARect, FSkinPainter ? FSkinPainter->GetContainerBorderColor(false) : AColor);
}

TRect TzqBarSkinPainter::GetCustomColorButtonIndents(TzqBarPaintType APaintType) {
  TRect r = EditControlBorderOffsets(APaintType);
  // The left distance is dropped so that the button meets the field without a gap: in a menu
  // {1,2,1,2} becomes {0,2,1,2}. Spin buttons share this result through GetSpinEditButtonIndents.
  r.Left = 0;
  return r;
}

TRect TzqBarSkinPainter::GetSpinEditButtonIndents(TzqBarPaintType APaintType) {
  return GetCustomColorButtonIndents(APaintType);
}

void TzqBarSkinPainter::ColorComboDrawCustomButton(TzqBarColorComboControlDrawParams* ADrawParams, const TRect& ARect) {
  if (!FSkinPainter) {
    TzqBarPainter::ColorComboDrawCustomButton(ADrawParams, ARect);
    return;
  }
  FSkinPainter->DrawEditorButton(
      ADrawParams->Canvas, ARect, cxbkEllipsisBtn,
      SkinBarEditorButtonState(ADrawParams->Enabled, ADrawParams->IsPressed, ADrawParams->DrawSelected), cxbpRight);
}

void TzqBarSkinPainter::ColorComboDrawCustomButtonAdjacentZone(TzqBarColorComboControlDrawParams* ADrawParams,
                                                               const TRect& ARect) {
  // Fills the button's zone with the edit colour but stays inside the border distances, so the
  // frame drawn by EditControlDrawBorder is not painted over.
  ADrawParams->Canvas->FillRect(SkinBarShrunk(ARect, GetCustomColorButtonIndents(ADrawParams->PaintType)),
                                EditGetBkColor(ADrawParams));
}

void TzqBarSkinPainter::SpinEditControlDrawButtonsAdjacentZone(TzqBarSpinEditDrawParams* ADrawParams,
                                                               const TRect& ARect) {
  ADrawParams->Canvas->FillRect(SkinBarShrunk(ARect, GetSpinEditButtonIndents(ADrawParams->PaintType)),
                                EditGetBkColor(ADrawParams));
}

void TzqBarSkinPainter::SpinEditControlDrawButton(TzqBarSpinEditDrawParams* ADrawParams, const TRect& ARect,
                                                  Integer AButtonIndex) {
  if (!FSkinPainter) {
    TzqBarPainter::SpinEditControlDrawButton(ADrawParams, ARect, AButtonIndex);
    return;
  }
  // The bar painter's spin button states are the editor button states: 1 normal, 2 hot, 3 pressed, 4 disabled.
  TcxButtonState state = cxbsNormal;
  // State 1 and any unlisted value leave the button normal.
  switch (GetSpinEditButtonState(ADrawParams, AButtonIndex)) {
    case 2: state = cxbsHot; break;
    case 3: state = cxbsPressed; break;
    case 4: state = cxbsDisabled; break;
    default: break;
  }
  FSkinPainter->DrawEditorButton(ADrawParams->Canvas, ARect,
                                 AButtonIndex == SpinEditUpButtonIndex ? cxbkSpinUpBtn : cxbkSpinDownBtn, state,
                                 cxbpRight);
}

void TzqBarSkinPainter::CalculateSpinEditParts(TzqBarSpinEditDrawParams* ADrawParams, std::vector<TRect>& AParts,
                                               const TRect& R) {
  TzqBarPainter::CalculateSpinEditParts(ADrawParams, AParts, R);
  const TRect up = AParts[SpinEditUpButtonIndex];
  // Part 2 is made to end exactly where the up button starts, leaving no unpainted strip and no
  // overlap. A zero width means that there are no buttons, and the inherited part is kept. The
  // inherited call has to fill the parts first, as they are indexed without a size check.
  if (up.Width() > 0) AParts[2].Right = up.Left;
}

TColor TzqBarSkinPainter::DateNavigatorHeaderColor() {
  TzqSkinInfo* info = SkinInfo();
  // The header borrows the floating toolbar's colour, so it matches the captions painted by
  // BarCaptionFillBackground.
  const TColor color = SkinBarFloatColor(info);
  if (color != clDefault) return color;
  return TzqBarPainter::DateNavigatorHeaderColor();
}

void TzqBarSkinPainter::DateNavigatorDrawButton(TObject* AItem, HDC DC, const TRect& R, const String& ACaption,
                                                bool APressed) {
  if (!FSkinPainter) {
    TzqBarPainter::DateNavigatorDrawButton(AItem, DC, R, ACaption, APressed);
    return;
  }
  // The rectangle is filled first, so corners that the skin's button leaves open show the window
  // colour rather than old pixels.
  SkinBarFillColor(DC, R, clWindow);
  TSkinBarDCCanvas canvas(DC);
  FSkinPainter->DrawButton(canvas.Cx(), R, String(), APressed ? cxbsPressed : cxbsNormal, true, clDefault, clDefault,
                           false, false);
}

void TzqBarSkinPainter::ProgressControlDrawBackground(TzqBarProgressControlDrawParams* ADrawParams, TRect& R) {
  TzqBarItemControl* control = ADrawParams->BarItemControl();
  // Painted before the skin's border, since that border need not cover the whole rectangle.
  DrawBackground(control, ADrawParams->Canvas->Handle(), R, control->GetBackgroundBrush(), false);
  if (!FSkinPainter) return;
  const bool vertical = ADrawParams->PaintType == ptVert;
  FSkinPainter->DrawProgressBarBorder(ADrawParams->Canvas, R, vertical);
  // The caller receives the area inside the border through R. The border size is asked for with
  // the same orientation that was used to draw it.
  R = SkinBarShrunk(R, FSkinPainter->ProgressBarBorderSize(vertical));
}

void TzqBarSkinPainter::ProgressControlFillContent(TzqBarProgressControlDrawParams* ADrawParams, const TRect& R,
                                                   HBRUSH ABarBrush) {
  if (!FSkinPainter) {
    TzqBarPainter::ProgressControlFillContent(ADrawParams, R, ABarBrush);
    return;
  }
  // ABarBrush matters to the inherited drawing alone; with a skin painter the chunk's colour comes
  // from the skin.
  FSkinPainter->DrawProgressBarChunk(ADrawParams->Canvas, R, ADrawParams->PaintType == ptVert);
}

// ---- the unit ----------------------------------------------------------------------------------

namespace zqSkinszqBarPainter {

void RegisterUnit() {
  // The bars' own unit is registered first, since the functions passed below call into it. The
  // leading :: on the next call is needed: inside this namespace the plain name would find this
  // very function and recurse.
  zqBar::RegisterUnit();
  ::RegisterUnit(
      u"zqSkinszqBarPainter",
      [] {
        // Registers the class together with a factory that makes a new painter for a given
        // look-and-feel painter. The factory returns a raw pointer, and nothing in this code
        // deletes it.
        zqBar::SetSkinPainterClass(
            TzqBarSkinPainter::StaticClass(),
            [](TcxCustomLookAndFeelPainter* ASkin) -> TzqBarPainter* { return new TzqBarSkinPainter(ASkin); });
      },
      [] {
        // The counterpart of the function above: it puts the standard painter back as the skin
        // painter class, so that the bars no longer create painters of this class.
        zqBar::SetSkinPainterClass(
            TzqBarStandardPainter::StaticClass(),
            [](TcxCustomLookAndFeelPainter* ASkin) -> TzqBarPainter* { return new TzqBarStandardPainter(ASkin); });
      });
}

}  // namespace zqSkinszqBarPainter
