/*
 * Implements what an item shows on a bar or in a menu: its icon, text, size, painting, hints and
 * click. CreateItemControl calls Initialize, which binds the control to its link and bar and makes
 * the view info and draw parameters that later calls rely on. The view info caches one width per
 * view level, measured through CalcWidth; Paint refreshes the draw parameters before the control
 * draws. Measuring and painting share FActiveCanvas and the item's style font, selected first and
 * restored afterwards. Change handlers drop the cached image or widths that went stale.
 */
#include "ui/bars/zqBarItemControls.h"

#include <algorithm>

#include "core/Exceptions.h"
#include "core/ScopeGuard.h"
#include "framework/ImgList.h"
#include "framework/Menus.h"
#include "platform/WinGdi.h"
#include "platform/WinText.h"
#include "ui/bars/zqBarAccessibility.h"
#include "ui/bars/zqBarControl.h"
#include "ui/bars/zqBarManager.h"
#include "ui/bars/zqBarServices.h"
#include "ui/bars/zqBarSubMenu.h"
#include "ui/bars/zqBarToolbarControl.h"
#include "ui/foundation/cxGraphics.h"
#include "ui/foundation/cxStyles.h"

QV_CLASS_IMPL(TzqCachedImageOptions, TObject)
QV_CLASS_IMPL(TzqBarItemControlDrawParams, TObject)
QV_CLASS_IMPL(TzqBarButtonLikeControlDrawParams, TzqBarItemControlDrawParams)
QV_CLASS_IMPL(TzqBarExtraMenuButtonControlDrawParams, TzqBarButtonLikeControlDrawParams)
QV_CLASS_IMPL(TzqBarApplicationMenuButtonControlDrawParams, TzqBarButtonLikeControlDrawParams)
QV_CLASS_IMPL(TzqBarInPlaceSubItemControlDrawParams, TzqBarButtonLikeControlDrawParams)
QV_CLASS_IMPL(TzqBarEditLikeControlDrawParams, TzqBarItemControlDrawParams)
QV_CLASS_IMPL(TzqBarColorComboControlDrawParams, TzqBarEditLikeControlDrawParams)
QV_CLASS_IMPL(TzqBarSpinEditDrawParams, TzqBarEditLikeControlDrawParams)
QV_CLASS_IMPL(TzqBarStaticLikeControlDrawParams, TzqBarItemControlDrawParams)
QV_CLASS_IMPL(TzqBarSeparatorControlDrawParams, TzqBarStaticLikeControlDrawParams)
QV_CLASS_IMPL(TzqBarProgressControlDrawParams, TzqBarStaticLikeControlDrawParams)
QV_CLASS_IMPL(TzqBarItemControlViewInfo, TcxInterfacedPersistent)
QV_CLASS_IMPL(TzqBarItemControl, TcxIUnknownObject)

// ---- TzqCachedImageOptions ------------------------------------------------------------------------

TzqCachedImageOptions::TzqCachedImageOptions() : FGlyph(new TBitmap) {}
TzqCachedImageOptions::~TzqCachedImageOptions() = default;

// Compares only the draw mode and the source pointer. A different size, image index or set of
// pixels behind the same pointer goes unnoticed here, so whoever changes those has to call Drop.
bool TzqCachedImageOptions::IsCached(TcxImageDrawMode ADrawMode, TBitmap* AGlyph, TCustomImageList* AImages) const {
  if (!FCached || FGlyph->Empty() || FCachedDrawMode != ADrawMode) return false;
  // With a glyph the image list does not matter. Without one, the cached picture must also have
  // come from a list, and from the same list.
  return AGlyph ? FCachedGlyph == AGlyph : FCachedGlyph == nullptr && FCachedImages == AImages;
}

// Renders the image once into FGlyph as a 32-bit bitmap with an alpha channel. R gives only the
// size; drawing starts at 0, 0. Afterwards IsCached answers true for the same draw mode and source
// until Drop is called.
void TzqCachedImageOptions::Cache(const TRect& R, TBitmap* AGlyph, bool ALeftBottomTransparent, bool ASmooth,
                                  TColor ABackgroundColor, TcxImageDrawMode ADrawMode, Integer AImageIndex,
                                  TCustomImageList* AImages) {
  FGlyph->SetPixelFormat(pf32bit);
  FGlyph->SetSize(std::max(R.Width(), 0), std::max(R.Height(), 0));
  // Cleared before any drawing, so that an empty rectangle or an exception further down leaves the
  // cache marked unusable rather than half filled.
  FCached = false;
  if (FGlyph->Empty()) return;
  // Drawn once on black and once on white: the difference is the glyph's
  // coverage, the black copy its colours already weighted by it.
  const Integer w = R.Width(), h = R.Height();
  TRect target{0, 0, w, h};
  TcxBitmap32 onBlack(w, h, true), onWhite(w, h, true);
  RECT all{0, 0, w, h};
  FillRect(onBlack.Canvas()->Handle(), &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  FillRect(onWhite.Canvas()->Handle(), &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  for (TcxBitmap32* b : {&onBlack, &onWhite})
    cxGraphics::DrawGlyphImage(b->Canvas()->Handle(), target, target, ALeftBottomTransparent,
                               AGlyph ? clNone : ABackgroundColor, nullptr, ASmooth, ADrawMode, AImageIndex, AImages,
                               AGlyph);
  TRGBColors black, white;
  onBlack.GetBitmapColors(black);
  onWhite.GetBitmapColors(white);
  for (size_t i = 0; i < black.size() && i < white.size(); ++i) {
    // One channel is enough, because opacity shifts all three equally between the two copies;
    // green sits in bits 8 to 15 in both RGB and BGR order.
    Integer g0 = (black[i] >> 8) & 0xFF, g1 = (white[i] >> 8) & 0xFF;
    // Worked example: a mid grey of 128 at half coverage gives 64 on black and 191 on white, so
    // alpha is 255 - 127 = 128. An opaque pixel is the same on both and gets 255; an untouched one
    // differs by 255 and gets 0. The clamp catches rounding in the drawing.
    Cardinal alpha = Cardinal(std::clamp(255 - (g1 - g0), 0, 255));
    black[i] = (black[i] & 0x00FFFFFF) | (alpha << 24);
  }
  onBlack.SetBitmapColors(black);
  FGlyph->Assign(&onBlack);
  FGlyph->SetPixelFormat(pf32bit);
  FCachedDrawMode = ADrawMode;
  FCachedImages = AImages;
  FCachedGlyph = AGlyph;
  FCached = true;
  // The copy now holds the picture, so the source bitmap can give up its GDI handle; it makes a
  // new one when it is next drawn.
  if (AGlyph) AGlyph->Dormant();
}

// The bitmap itself stays allocated, as IsCached looks at FCached first. The pointers are cleared
// because the glyph or list they name may be gone by the next comparison.
void TzqCachedImageOptions::Drop() {
  FCached = false;
  FCachedGlyph = nullptr;
  FCachedImages = nullptr;
}

// ---- draw parameters -----------------------------------------------------------------------------

void TzqBarItemControlDrawParams::SetViewSize(TzqBarItemControlViewSize Value) {
  // FillDrawParams assigns the size on each refresh, painting included. Without this test every
  // paint would throw away the cached image, which stays usable as long as the size is the same.
  if (FViewSize == Value) return;
  FViewSize = Value;
  if (FBarItemControl) FBarItemControl->CachedImageOptions()->Drop();
}

// ---- TzqBarItemControlViewInfo -------------------------------------------------------------------

TzqBarItemControlViewInfo::TzqBarItemControlViewInfo(TzqBarItemControl* AControl) : FControl(AControl) {}

// Asks the control for its parent, so it has to run while the control's fields are still intact;
// the control's destructor resets FViewInfo in its body for that reason. A bar that is itself
// being destroyed is left alone.
TzqBarItemControlViewInfo::~TzqBarItemControlViewInfo() {
  TCustomzqBarControl* bar = FControl ? FControl->Parent() : nullptr;
  if (bar && !bar->State().Contains(bsDestroying) && bar->ViewInfo())
    bar->ViewInfo()->RemoveItemControlViewInfo(FControl);
}

// Works out which view levels the control may take. It reads the control's link and glyphs, so
// both must be in place, and it is run again when the glyph changes.
void TzqBarItemControlViewInfo::Initialize() {
  TzqBarItemViewLevels possible = FControl->GetPossibleViewLevels();
  // At least one level is required: the first one serves as the minimum, and an empty set would
  // have no first.
  if (possible.Empty()) throw EzqException(FControl->ClassName() + u".GetPossibleViewLevels = []");
  TzqBarItemViewLevels linked = FControl->ItemLink() ? FControl->ItemLink()->ViewLevels() : possible;
  TzqBarItemViewLevels both = possible * linked;
  // The link can narrow the choice but not empty it. If the control can do small icon and small
  // icon with text, a link that allows only the small icon leaves just that; a link that allows
  // only large icons has nothing in common with it, and both levels remain.
  FAllowedViewLevels = both.Empty() ? possible : both;
  FMinPossibleViewLevel = zqBar::FirstViewLevel(possible);
  FViewLevelForButtonGroup =
      FAllowedViewLevels.Empty() ? FMinPossibleViewLevel : zqBar::FirstViewLevel(FAllowedViewLevels);
  ResetCachedValues();
}

// Measures on first request and keeps the result until ResetCachedValues. Anything that alters the
// caption, font or image therefore has to reset the cache, or the layout goes on using the old
// width.
Integer TzqBarItemControlViewInfo::GetWidthForViewLevel(TzqBarItemViewLevel AViewLevel) {
  if (!FAllowedViewLevels.Contains(AViewLevel) || AViewLevel == ivlDefault)
    throw EzqException(u"Testing! The level is not allowed");
  TLevelInfo& info = FViewLevelInfos[AViewLevel];
  if (info.Valid) return info.Width;
  TzqBarItemViewLevel old = FViewLevel;
  // CalcWidth measures the control at its current level, so the level is switched for the call.
  // The guard puts the old one back even if measuring throws.
  auto restore = ScopeExit([&] { FViewLevel = old; });
  FViewLevel = AViewLevel;
  info.Width = FControl->CalcWidth();
  info.Valid = true;
  return info.Width;
}

void TzqBarItemControlViewInfo::ResetCachedValues() {
  for (TLevelInfo& info : FViewLevelInfos) info = TLevelInfo{};
}

TzqBarItemAlign TzqBarItemControlViewInfo::ItemAlign() const { return FControl->EffectiveAlign(); }

bool TzqBarItemControlViewInfo::Distributed() const {
  TzqBarItemLink* link = FControl->ItemLink();
  // A control without a link has nowhere to store the flag and counts as already distributed;
  // StoreDistributed does nothing for it.
  return link ? link->Distributed() : true;
}

TzqBarItemPosition TzqBarItemControlViewInfo::Position() const {
  TzqBarItemLink* link = FControl->ItemLink();
  return link ? link->Position() : ipBeginsNewRow;
}

TzqBarButtonGroupPosition TzqBarItemControlViewInfo::ButtonGroup() const {
  TzqBarItemLink* link = FControl->ItemLink();
  // A declared group position counts only if the control can be drawn as part of a button group;
  // otherwise its neighbours see it as standing alone.
  return link && FControl->CanBeInButtonGroup() ? link->ButtonGroup() : bgpNone;
}

bool TzqBarItemControlViewInfo::BeginGroup() const {
  TzqBarItemLink* link = FControl->ItemLink();
  return link && link->BeginGroup();
}

bool TzqBarItemControlViewInfo::InPrimaryForDistributionItems() const {
  TzqBarItemLink* link = FControl->ItemLink();
  return link && link->Owner() && link->Owner()->IsPrimaryForDistribution(link);
}

void TzqBarItemControlViewInfo::StoreDistributed(bool AValue) {
  if (TzqBarItemLink* link = FControl->ItemLink()) link->StoreDistributed(AValue);
}

// Returns whether this view info can lay itself out in several columns. With ACheckCollapsed a
// collapsed one is refused too, and AMulti is then null, so the result and the pointer always
// agree.
bool TzqBarItemControlViewInfo::AsMultiColumn(bool ACheckCollapsed, IzqBarMultiColumnViewInfo*& AMulti) {
  AMulti = dynamic_cast<IzqBarMultiColumnViewInfo*>(this);
  if (AMulti && ACheckCollapsed && AMulti->Collapsed()) AMulti = nullptr;
  return AMulti != nullptr;
}

Integer TzqBarItemControlViewInfo::WidthForViewLevel(TzqBarItemViewLevel AViewLevel) {
  // A shown gallery is as wide as its columns; collapsed, it measures as a button.
  IzqBarMultiColumnViewInfo* multi = nullptr;
  if (AsMultiColumn(true, multi)) return multi->WidthForColumnCount(multi->ColumnCount());
  return GetWidthForViewLevel(AViewLevel);
}

// ---- TzqBarItemControl: construction and identity -----------------------------------------------

TzqBarItemControl::TzqBarItemControl() : FCachedImageOptions(new TzqCachedImageOptions) {}

// Second step of construction, needed before any other call. The link and parent come first
// because the factories, the level computation and the style data all read them.
void TzqBarItemControl::Initialize(TzqBarItemLink* AItemLink) {
  FItemLink = AItemLink;
  // Null if the link has no bar control or one of another type. The methods below allow for that
  // with fallbacks such as a zero size or a disabled state.
  FParent = AItemLink ? dynamic_cast<TCustomzqBarControl*>(AItemLink->BarControl()) : nullptr;
  FDrawParams.reset(GetDrawParamsClass()(this));
  FViewInfo.reset(GetViewInfoClass()(this));
  FViewInfo->Initialize();
  // The level comes before the draw parameters are filled, so that their view
  // size and structure are those of the level the control starts at.
  FViewInfo->SetViewLevel(FParent ? FParent->GetInitialViewLevel(this) : ivlDefault);
  // Sets the background brush and FTextSize, and the text size goes into the button size that
  // FillDrawParams asks the painter for, so it must come first.
  UpdateStyleData();
  FHotPartIndex = -1;
  FillDrawParams(true);
}

// The order matters: outside users of the control are detached first, then its own objects are
// freed while FParent and FItemLink can still be read.
TzqBarItemControl::~TzqBarItemControl() {
  // From here on Repaint does nothing and IAccessibilityHelper creates no new helper, so calls
  // that come back during the teardown have no effect.
  FDestroying = true;
  // A running fade must not outlive the control it draws.
  if (TzqFader* fader = zqFading::GetFader()) fader->Remove(this, true);
  zqBar::ReleaseBarAccessibilityHelper(FIAccessibilityHelper);
  // A bar in its own destructor is not notified, as it is already taking its controls down.
  bool barGoing = !FParent || FParent->State().Contains(bsDestroying);
  // Fetched before the bar is told, since it is reached through the item link.
  TzqBarManager* manager = GetBarManager();
  if (!barGoing) FParent->ItemControlDestroying(this);
  if (manager) {
    // The manager may still hold this control as the source of a hint or as the selected item;
    // both pointers would dangle.
    manager->ForgetHintObject(this);
    if (manager->SelectedItem() == this) manager->SetSelectedItem(nullptr);
  }
  if (FBkBrush) DeleteObject(FBkBrush);
  FBkBrush = nullptr;
  // Clears the object links that point here. An ExecuteClick still on the stack checks its link's
  // Ref and sees that the control is gone.
  ResetLinksToObject(this);
  // The view info goes first because its destructor calls back into the control to unregister from
  // the bar.
  FViewInfo.reset();
  FCachedImageOptions.reset();
  FDrawParams.reset();
}

TzqBarItem* TzqBarItemControl::GetItem() const { return FItemLink ? FItemLink->Item() : nullptr; }

TzqBarManager* TzqBarItemControl::GetBarManager() const { return FItemLink ? FItemLink->BarManager() : nullptr; }

TRect TzqBarItemControl::GetItemBounds() const { return FItemLink ? FItemLink->ItemRect() : TRect{}; }

bool TzqBarItemControl::GetIsSelected() {
  if (!FParent || FParent->SelectedItemControl() != this) return false;
  // A disabled control still counts as selected when the keyboard put the selection there, so that
  // arrow keys can pass over it visibly; under the mouse it does not.
  return GetEnabled() || !FSelectedByMouse;
}

TcxCanvas* TzqBarItemControl::CurrentCanvas() {
  // The canvas set by Paint or HoldCanvas wins over the bar's, which keeps measuring and drawing
  // on the one that has the style font selected.
  if (FActiveCanvas) return FActiveCanvas;
  return FParent ? FParent->BarCanvas() : nullptr;
}

TzqBarSubMenuControl* TzqBarItemControl::ParentAsSubMenu() const {
  return dynamic_cast<TzqBarSubMenuControl*>(FParent);
}

HBRUSH TzqBarItemControl::GetBackgroundBrush() {
  // The caller must not delete the result: the first brush belongs to the control, the others to
  // the bar or the system.
  if (FBkBrush) return FBkBrush;
  return FParent ? FParent->CurrentBackgroundBrush() : GetSysColorBrush(COLOR_BTNFACE);
}

Integer TzqBarItemControl::BarKind() { return FParent ? Integer(FParent->Kind()) : 0; }

void TzqBarItemControl::SetPressed(bool Value) {
  if (FPressed == Value) return;
  FPressed = Value;
  PressedChanged();
}

bool TzqBarItemControl::IsSelectedInActiveBar() { return FParent && FParent->IsActive() && GetIsSelected(); }

// ---- parts and the hot part ----

Integer TzqBarItemControl::GetPartAtPos(const TPoint& P) const {
  // Bounds are half open: in an item from 0 to 20, x = 19 is inside and x = 20 is not. Where parts
  // overlap, the one with the lowest index wins.
  TRect b = GetItemBounds();
  if (!(P.X >= b.Left && P.X < b.Right && P.Y >= b.Top && P.Y < b.Bottom)) return -1;
  for (size_t i = 0; i < FParts.size(); ++i) {
    const TRect& r = FParts[i];
    if (P.X >= r.Left && P.X < r.Right && P.Y >= r.Top && P.Y < r.Bottom) return Integer(i);
  }
  // Inside the item but in none of its parts. The value only has to differ from -1, which means
  // not hot, and from any real part index.
  return 100;
}

void TzqBarItemControl::ChangeHotPartIndex(Integer AValue) {
  // A disabled control cannot be hot, whatever the caller passes, so disabling it also ends a hot
  // state on the next update.
  if (!GetEnabled()) AValue = -1;
  if (FHotPartIndex == AValue) return;
  const Integer old = FHotPartIndex;
  FHotPartIndex = AValue;
  if (CanFade())
    if (TzqFader* fader = GetFader()) {
      // Fades run only when the control as a whole becomes hot or stops being so. Going from -1 to
      // 0 fades in and from 1 to -1 fades out, while a move from part 0 to part 1 is just
      // repainted.
      if (old == -1)
        fader->FadeIn(this);
      else if (AValue == -1)
        fader->FadeOut(this);
    }
  Repaint();
}

TzqFader* TzqBarItemControl::GetFader() { return FParent ? zqFading::GetFader() : nullptr; }

void TzqBarItemControl::UpdateHotPart(const TPoint& P) { ChangeHotPartIndex(GetEnabled() ? GetPartAtPos(P) : -1); }

// Gives each part the whole item, so a control with at least one part reports part 0 everywhere.
// Controls with separate areas need rectangles of their own. A negative count yields no parts.
void TzqBarItemControl::CalcPartRects() { FParts.assign(size_t(std::max(PartCount(), 0)), GetItemBounds()); }

// ---- view levels, sizes and images ----

TzqBarItemViewLevels TzqBarItemControl::GetPossibleViewLevels() {
  // Text is possible for any control, while the icon alone needs a small image; otherwise nothing
  // would be left to draw at that level.
  TzqBarItemViewLevels levels{ivlSmallIconWithText};
  if (HasGlyph(cvsSmall)) levels.Include(ivlSmallIcon);
  return levels;
}

// Translates the view level into the pieces to draw. An icon is included only when an image exists
// for the current size, so measuring reserves no room for a missing one.
TzqBarItemControlViewStructure TzqBarItemControl::GetViewLevelPaintStyle() {
  switch (ViewLevel()) {
    case ivlLargeIconWithText:
    case ivlSmallIconWithText: {
      TzqBarItemControlViewStructure s{cpText};
      if (HasGlyph(GetViewSize())) s.Include(cpIcon);
      return s;
    }
    case ivlSmallIcon:
      return HasGlyph(GetViewSize()) ? TzqBarItemControlViewStructure{cpIcon} : TzqBarItemControlViewStructure{};
    case ivlControlOnly: return {};
    default: return GetDefaultViewStructure();
  }
}

TzqBarItemControlViewSize TzqBarItemControl::GetViewSize() {
  switch (ViewLevel()) {
    case ivlLargeIconWithText: return cvsLarge;
    case ivlSmallIconWithText:
    case ivlSmallIcon: return cvsSmall;
    default: return GetDefaultViewSize();
  }
}

// Used when the level does not fix the size. The item size set on the owning links comes first;
// after that large icons raise the normal size to medium.
TzqBarItemControlViewSize TzqBarItemControl::GetDefaultViewSize() {
  if (GetItemSize() == misLarge) return cvsLarge;
  return UsesLargeIcons() ? cvsMedium : cvsSmall;
}

bool TzqBarItemControl::UsesLargeIcons() {
  TzqBarManager* m = GetBarManager();
  TzqBarPainter* painter = GetPainter();
  return m && m->LargeIcons() && painter && painter->AllowsLargeIcons();
}

// Tells whether images come from the large set. Outside submenus the manager's options can turn
// this on for every view size, not just the large one.
bool TzqBarItemControl::LargeImageApplies(TzqBarItemControlViewSize AViewSize) {
  if (AViewSize == cvsLarge) return true;
  TzqBarManager* m = GetBarManager();
  return BarKind() != bkSubMenu && UsesLargeIcons() && m && m->UseLargeImagesForLargeIcons();
}

bool TzqBarItemControl::HasGlyph(TzqBarItemControlViewSize AViewSize) {
  Integer index = -1;
  TCustomImageList* images = nullptr;
  TBitmap* glyph = nullptr;
  return GetImageInfo(AViewSize, false, index, images, glyph);
}

TzqBarGlyphLayout TzqBarItemControl::GlyphLayout() {
  TzqBarItem* item = GetItem();
  return item ? item->GlyphLayout() : glTop;
}

TzqBarItemAlign TzqBarItemControl::EffectiveAlign() {
  TzqBarItem* item = GetItem();
  // Alignment is honoured only where the bar permits it; elsewhere the item lines up left, and
  // CalcWidth and CalcHeight then treat it as an ordinary item.
  return item && (!FParent || FParent->AllowsItemAlign(this)) ? item->Align() : iaLeft;
}

bool TzqBarItemControl::ShowsDescriptions() {
  TzqBarItemLinks* links = FItemLink ? FItemLink->Owner() : nullptr;
  return BarKind() == bkSubMenu && links && links->ItemOptions()->ShowDescriptions();
}

bool TzqBarItemControl::ShowsShortCuts() {
  TzqBarItemLinks* links = FItemLink ? FItemLink->Owner() : nullptr;
  return BarKind() == bkSubMenu && links && links->ItemOptions()->ShowShortCuts();
}

TzqBarMenuItemSize TzqBarItemControl::GetItemSize() {
  TzqBarItemLinks* links = FItemLink ? FItemLink->Owner() : nullptr;
  return links ? links->ItemOptions()->Size() : misNormal;
}

TzqBarPaintType TzqBarItemControl::GetPaintType() {
  if (!FParent) return ptHorz;
  return FParent->Kind() == bkSubMenu ? ptMenu : FParent->GetPaintType();
}

TzqBarItemControlViewInfoFactory TzqBarItemControl::GetViewInfoClass() {
  return [](TzqBarItemControl* c) { return new TzqBarItemControlViewInfo(c); };
}

TzqBarItemControlDrawParamsFactory TzqBarItemControl::GetDrawParamsClass() {
  return [](TzqBarItemControl* c) { return new TzqBarItemControlDrawParams(c); };
}

String TzqBarItemControl::GetCaption() { return FItemLink ? FItemLink->Caption() : String(); }

TBitmap* TzqBarItemControl::GetGlyph() { return FItemLink ? FItemLink->Glyph() : nullptr; }

// Tells whether the image can be drawn without a disabled effect. That holds for an enabled
// control, and for a disabled one whose image already comes from a disabled list.
bool TzqBarItemControl::DrawsImageAsIs() {
  if (GetEnabled()) return true;
  TBitmap* glyph = GetGlyph();
  // An own glyph has no disabled counterpart, so it still needs the effect.
  if (glyph && !glyph->Empty()) return false;
  TzqBarManager* m = GetBarManager();
  if (!m) return false;
  // The list the image is taken from decides: a large view without large
  // lists draws from the normal ones, and so from their disabled counterpart.
  TCustomImageList* images = GetImageList(GetViewSize());
  return images && (images == m->DisabledImages() || images == m->DisabledLargeImages());
}

Integer TzqBarItemControl::GetImageIndex() {
  TzqBarItem* item = GetItem();
  return item ? item->ImageIndex() : -1;
}

TCustomImageList* TzqBarItemControl::GetImageList(TzqBarItemControlViewSize AViewSize) {
  // Falls back to the normal list when no large list is set, so a large view can end up with small
  // images.
  if (LargeImageApplies(AViewSize))
    if (TCustomImageList* large = GetLargeImageList()) return large;
  return GetNormalImageList();
}

TCustomImageList* TzqBarItemControl::GetNormalImageList() {
  TzqBarManager* m = GetBarManager();
  if (!m) return nullptr;
  // The disabled list replaces the normal one as a whole and is read with the same index, so both
  // need the same order of images.
  if (!GetEnabled() && m->DisabledImages()) return m->DisabledImages();
  return m->Images();
}

String TzqBarItemControl::GetHintText() {
  TzqBarItem* item = GetItem();
  return item ? item->Hint() : String();
}

void TzqBarItemControl::GetHintTextAndShortCut(String& AHintText, String& AShortCut) {
  String hint = GetHintText();
  // The part before the bar character is the short hint: "Save|Saves the file" gives "Save".
  // Without that character find returns npos and substr keeps the whole text.
  AHintText = hint.substr(0, hint.find(u'|'));
  TShortCut sc = GetShortCut();
  AShortCut = sc ? ShortCutToText(sc) : String();
}

TCustomImageList* TzqBarItemControl::GetHotImageList() {
  TzqBarManager* m = GetBarManager();
  return m ? m->HotImages() : nullptr;
}

TBitmap* TzqBarItemControl::GetLargeGlyph() {
  TzqBarItem* item = GetItem();
  return item ? item->LargeGlyph() : nullptr;
}

Integer TzqBarItemControl::GetLargeImageIndex() {
  TzqBarItem* item = GetItem();
  return item ? item->LargeImageIndex() : -1;
}

TCustomImageList* TzqBarItemControl::GetLargeImageList() {
  TzqBarManager* m = GetBarManager();
  if (!m) return nullptr;
  if (!GetEnabled() && m->DisabledLargeImages()) return m->DisabledLargeImages();
  return m->LargeImages();
}

TzqBarPainter* TzqBarItemControl::GetPainter() { return FParent ? FParent->GetPainter() : nullptr; }

TShortCut TzqBarItemControl::GetShortCut() {
  TzqBarItem* item = GetItem();
  return item ? item->ShortCut() : 0;
}

Integer TzqBarItemControl::GetTextAreaOffset() {
  TzqBarPainter* painter = GetPainter();
  return painter ? painter->TextAreaOffset(this) : 0;
}

void TzqBarItemControl::GetTextColors(bool AEnabled, bool ASelected, bool AFlat, TColor& AColor1, TColor& AColor2) {
  TzqBarPainter* painter = GetPainter();
  if (!AEnabled) {
    painter->GetDisabledTextColors(this, ASelected, AFlat, AColor1, AColor2);
    return;
  }
  TzqBarItem* item = GetItem();
  // A text colour in the item's own style overrides the painter, but only while the control is
  // enabled; clDefault means the style sets none.
  TColor own = item ? item->GetStyleValues().TextColor : clDefault;
  AColor1 = own != clDefault ? own : painter->GetEnabledTextColor(this, ASelected, AFlat);
  AColor2 = AColor1;
}

Integer TzqBarItemControl::GetImageIndexForViewSize(TzqBarItemControlViewSize AViewSize) {
  Integer large = GetLargeImageIndex();
  // Without a large index of its own the item uses its normal index, even in the large list: with
  // LargeImageIndex -1 and ImageIndex 5, image 5 of the large list is taken.
  if (LargeImageApplies(AViewSize) && GetLargeImageList() && large != -1) return large;
  return GetImageIndex();
}

// Finds the image for a view size. On true, a non-null AGlyph is what to draw, and AImages and
// AIndex count only when AGlyph is null. On false there is nothing to draw, and the list may still
// be set.
bool TzqBarItemControl::GetImageInfo(TzqBarItemControlViewSize AViewSize, bool AHot, Integer& AIndex,
                                     TCustomImageList*& AImages, TBitmap*& AGlyph) {
  AImages = GetImageList(AViewSize);
  AIndex = GetImageIndexForViewSize(AViewSize);
  // The hot list replaces the other only if it has an image at this index; a shorter hot list
  // leaves the usual image in place.
  if (AHot && GetHotImageList() && cxGraphics::IsImageIndexValid(GetHotImageList(), AIndex))
    AImages = GetHotImageList();
  TBitmap* large = GetLargeGlyph();
  bool largeApplies = LargeImageApplies(AViewSize);
  // Order of choice: the large glyph, then a valid image in the large list, then the normal glyph.
  // The large list goes ahead of the normal glyph so that a small bitmap does not displace a
  // proper large image.
  if (large && !large->Empty() && largeApplies)
    AGlyph = large;
  else if (largeApplies && GetLargeImageList() && cxGraphics::IsImageIndexValid(GetLargeImageList(), AIndex))
    AGlyph = nullptr;
  else
    AGlyph = GetGlyph();
  // An empty bitmap counts as none, so that the list still gets its turn.
  if (AGlyph && AGlyph->Empty()) AGlyph = nullptr;
  if (AGlyph != nullptr || cxGraphics::IsImageIndexValid(AImages, AIndex)) return true;
  // Nothing of its own: the bar may lend a glyph.
  AGlyph = FParent ? FParent->GetDefaultItemGlyph() : nullptr;
  if (AGlyph && AGlyph->Empty()) AGlyph = nullptr;
  return AGlyph != nullptr;
}

TSize TzqBarItemControl::GetGlyphSize(TzqBarItemControlViewSize AViewSize) {
  Integer index = -1;
  TCustomImageList* images = nullptr;
  TBitmap* glyph = nullptr;
  // With a list image the size is that of the list, as its images all share one size. Without any
  // image the sizes further down keep a plausible space.
  if (GetImageInfo(AViewSize, false, index, images, glyph)) {
    if (glyph) return TSize{glyph->Width(), glyph->Height()};
    return TSize{images->Width(), images->Height()};
  }
  if (AViewSize == cvsLarge) return TSize{20, 20};
  TzqBarManager* m = GetBarManager();
  Integer size = m ? m->ImageOptions()->GlyphSize() : 16;
  return TSize{size, size};
}

// ---- fonts and style data ----

TFont* TzqBarItemControl::GetStyleFont() {
  TzqBarItem* item = GetItem();
  TcxStyle* style = item ? item->Style() : nullptr;
  return style && style->AssignedValues().Contains(svFont) ? style->Font() : nullptr;
}

// Puts a font on the current canvas and keeps the old one in ASaved. AHandle takes precedence over
// the style. If there is nothing to select ASaved stays empty, which RestoreFont takes as nothing
// to undo.
void TzqBarItemControl::SelectStyleFont(HFONT AHandle, TcxStyle* AStyle, std::unique_ptr<TFont>& ASaved) {
  TFont* styleFont = AStyle && AStyle->AssignedValues().Contains(svFont) ? AStyle->Font() : nullptr;
  if (!styleFont && !AHandle) return;
  TcxCanvas* canvas = CurrentCanvas();
  if (!canvas) return;
  TFont* current = canvas->Font();
  ASaved = std::make_unique<TFont>();
  ASaved->Assign(current);
  LOGFONTW lf{};
  if (AHandle) {
    // The caller's handle is only read for its description. The canvas font gets a handle created
    // from that, so the caller keeps ownership of its own.
    GetObject(AHandle, sizeof(lf), &lf);
  } else {
    LOGFONTW keep{};
    current->GetLogFont(keep);
    styleFont->GetLogFont(lf);
    // A vertical bar's turned text stays turned in the style's font.
    lf.lfEscapement = keep.lfEscapement;
    lf.lfOrientation = keep.lfOrientation;
    lf.lfOutPrecision = keep.lfOutPrecision;
  }
  current->SetHandle(CreateFontIndirectW(&lf));
}

// Works on CurrentCanvas, so it has to be called while that still returns the canvas the font was
// selected on, that is, before FActiveCanvas is put back.
void TzqBarItemControl::RestoreFont(std::unique_ptr<TFont>& ASaved) {
  if (!ASaved) return;
  if (TcxCanvas* canvas = CurrentCanvas()) canvas->Font()->Assign(ASaved.get());
  ASaved.reset();
}

// Returns the earlier FActiveCanvas, which the caller must put back. Calls can nest: during a
// paint the paint canvas is already held and stays so, and the inner caller restores the same
// value.
TcxCanvas* TzqBarItemControl::HoldCanvas() {
  // The bar gives out its canvas in the bar's own font each time it is asked:
  // held, the canvas keeps the item's style font from selecting to measuring.
  TcxCanvas* previous = FActiveCanvas;
  if (!FActiveCanvas) FActiveCanvas = CurrentCanvas();
  return previous;
}

void TzqBarItemControl::UpdateStyleData() {
  TzqBarItem* item = GetItem();
  std::unique_ptr<TFont> saved;
  TcxCanvas* held = HoldCanvas();
  SelectStyleFont(nullptr, item ? item->Style() : nullptr, saved);
  // The font is restored first and the hold released second. The other way round, RestoreFont
  // could ask the bar for its canvas again and get it freshly reset.
  auto restore = ScopeExit([&] {
    RestoreFont(saved);
    FActiveCanvas = held;
  });
  CalcStyleData();
}

void TzqBarItemControl::CalcStyleData() {
  // The control owns this brush, so the old one is deleted before the pointer is cleared;
  // otherwise each style change would leak a GDI object.
  if (FBkBrush) DeleteObject(FBkBrush);
  FBkBrush = nullptr;
  TzqBarItem* item = GetItem();
  if (item && item->HasOwnBackground()) {
    TColor color = item->GetStyleValues().Color;
    // With clDefault the brush stays null and GetBackgroundBrush goes on using the bar's.
    if (color != clDefault) FBkBrush = CreateSolidBrush(ColorToRGB(color));
  }
  TcxCanvas* canvas = CurrentCanvas();
  // Measured in the style font, which UpdateStyleData has selected by now. Called without that
  // step, it would measure the bar's font.
  FTextSize = FParent && canvas ? FParent->TextSizeFor(canvas->Canvas()) : 0;
}

// ---- draw parameters and painting ----

void TzqBarItemControl::FillDrawParams(bool AFull) {
  // A partial fill renews only what measuring needs: canvas, view size, structure and button size.
  // A full one also copies the texts and states, which is why Paint asks for it.
  TzqBarItemControlDrawParams* p = FDrawParams.get();
  if (AFull) {
    TzqBarItem* item = GetItem();
    p->Caption = GetCaption();
    p->Description = item ? item->Description() : String();
    p->ShortCut = String();
    p->PaintType = GetPaintType();
    p->Enabled = GetEnabled();
    p->CanSelect = IsSelectable();
    p->DrawSelected = IsHighlighted();
    p->IsDropDown = HasDropDownPart();
    p->HotPartIndex = FHotPartIndex;
    TzqBarManager* m = GetBarManager();
    p->IsCustomizing = FParent ? FParent->IsCustomizing() : m && m->IsCustomizing();
    // The two ways of being selected are told apart only while the highlight is drawn; without it
    // this is false.
    p->SelectedByKey = p->DrawSelected && !FSelectedByMouse;
  }
  p->Canvas = CurrentCanvas();
  // The setter drops the cached image if the size has changed, so even a partial fill can
  // invalidate it.
  p->SetViewSize(GetViewSize());
  p->ViewStructure = GetViewLevelPaintStyle();
  TzqBarPainter* painter = GetPainter();
  TzqBarManager* m = GetBarManager();
  if (painter)
    p->DefaultButtonSize = painter->GetButtonSize(m ? m->ImageOptions()->GlyphSize() : 16, EffectiveTextSize());
}

// The bar's text size holds unless the item's style brings its own font or there is no bar; then
// the size measured by CalcStyleData is used.
Integer TzqBarItemControl::EffectiveTextSize() { return GetStyleFont() || !FParent ? FTextSize : FParent->TextSize(); }

// Draws on any canvas, not just the bar's. The guards unwind in reverse: the font goes back first,
// then the active canvas is cleared, then the canvas state is restored.
void TzqBarItemControl::Paint(TcxCanvas* ACanvas, const TRect& R, TzqBarPaintType APaintType) {
  if (R.Width() <= 0 || R.Height() <= 0) return;
  ACanvas->SaveState();
  auto restoreState = ScopeExit([&] { ACanvas->RestoreState(); });
  TcxCanvas* current = CurrentCanvas();
  // Must come before FActiveCanvas is set, as CurrentCanvas would then return ACanvas itself and
  // the bar's font could not be copied.
  if (current && current != ACanvas) ACanvas->Font()->Assign(current->Font());
  FActiveCanvas = ACanvas;
  auto clearCanvas = ScopeExit([&] {
    FActiveCanvas = nullptr;
    // Points the draw parameters back at the bar's canvas; they outlive this call, and ACanvas may
    // not.
    FillDrawParams(false);
  });
  TzqBarItem* item = GetItem();
  std::unique_ptr<TFont> saved;
  SelectStyleFont(nullptr, item ? item->Style() : nullptr, saved);
  auto restoreFont = ScopeExit([&] { RestoreFont(saved); });
  // Filled after the canvas and font are set, so that the parameters carry ACanvas.
  FillDrawParams(true);
  PaintControl(R, APaintType);
}

void TzqBarItemControl::Repaint() {
  // A bar without a window has nothing to invalidate, and asking for its handle could create one.
  // During destruction the repaint would reach a half-gone control.
  if (FParent && FParent->HandleAllocated() && !FDestroying) FParent->RepaintItemControl(this);
}

// ---- measuring ----

Integer TzqBarItemControl::CalcCaptionWidth() {
  TzqBarPainter* painter = GetPainter();
  if (!painter) return 0;
  TzqBarItem* item = GetItem();
  std::unique_ptr<TFont> saved;
  TcxCanvas* held = HoldCanvas();
  SelectStyleFont(nullptr, item ? item->Style() : nullptr, saved);
  auto restore = ScopeExit([&] {
    RestoreFont(saved);
    FActiveCanvas = held;
  });
  // Only the canvas and caption are renewed. A fill from here would ask for the view structure and
  // button size as well, which the caption's width does not call for.
  FDrawParams->Canvas = CurrentCanvas();
  FDrawParams->Caption = GetCaption();
  return painter->CalcCaptionTextRect(FDrawParams.get()).Width();
}

Integer TzqBarItemControl::GetTextHeight() {
  TcxCanvas* canvas = CurrentCanvas();
  return canvas ? canvas->Canvas()->TextHeight(u"Wg") : 0;
}

TRect TzqBarItemControl::GetIndents() {
  TzqBarPainter* painter = GetPainter();
  return painter ? painter->ItemControlGetIndents(FDrawParams.get(), iatCaption) : TRect{};
}

Integer TzqBarItemControl::GetTextAreaWidth() {
  TzqBarItemControlViewStructure structure = GetViewLevelPaintStyle();
  if (!structure.Contains(cpText)) return 0;
  TzqBarPainter* painter = GetPainter();
  TcxCanvas* canvas = CurrentCanvas();
  Integer caption = CalcCaptionWidth();
  if (BarKind() == bkSubMenu) {
    // Example for a menu: caption 80, shortcut 40 and text size 20 give 80 + 40 + 20 - 6 = 134. A
    // large item with a description 150 wide takes 150, as the description competes with that sum
    // instead of adding to it. Indents of 4 on each side make 158, before the painter's tail area.
    Integer w = caption;
    if (ShowsShortCuts() && GetShortCut() != 0 && canvas)
      w += canvas->Canvas()->TextWidth(ShortCutToText(GetShortCut())) + (FParent ? FParent->TextSize() : 0) - 6;
    TzqBarItem* item = GetItem();
    if (GetItemSize() == misLarge && ShowsDescriptions() && item && canvas)
      w = std::max(w, canvas->Canvas()->TextWidth(item->Description()));
    TRect indents = GetIndents();
    w += indents.Left + indents.Right;
    if (painter) w += painter->GetTailAreaSize(FDrawParams.get());
    return w;
  }
  // Text alone gets the control's own indent on both sides; next to an icon the painter's button
  // indents apply instead.
  if (!structure.Contains(cpIcon)) return caption + 2 * GetTextIndent();
  TRect indents = painter ? painter->GetButtonTextIndents() : TRect{};
  return caption + indents.Left + indents.Right;
}

Integer TzqBarItemControl::GetIconAreaWidth() {
  // In a menu the icon column is reserved even for items without an icon, so that all captions
  // start at the same place.
  if (BarKind() == bkSubMenu) return FParent ? FParent->IconAreaSize() : 0;
  if (!GetViewLevelPaintStyle().Contains(cpIcon)) return 0;
  // DefaultButtonSize depends on the painter and text size, so it is refreshed before it is read.
  FillDrawParams(false);
  // On a vertical bar the button is turned, and its length along the bar is the height.
  return IsVertical() ? FDrawParams->DefaultButtonSize.cy : FDrawParams->DefaultButtonSize.cx;
}

Integer TzqBarItemControl::GetTextIndent() {
  TFont* font = FParent ? FParent->Font() : nullptr;
  return font ? font->Size() / 2 : 0;
}

// On a vertical bar the measures swap: the height runs along the bar and the width across it.
// WidthInParent mirrors this, and menus bypass both.
Integer TzqBarItemControl::HeightInParent() {
  if (BarKind() == bkSubMenu) return CalcMenuItemHeight();
  return IsVertical() ? CalcSizeAlongBar() : CalcSizeAcrossBar();
}

Integer TzqBarItemControl::WidthInParent() {
  if (BarKind() == bkSubMenu) return CalcMenuItemWidth();
  return IsVertical() ? CalcSizeAcrossBar() : CalcSizeAlongBar();
}

Integer TzqBarItemControl::CalcNormalWidth() { return GetIconAreaWidth() + GetTextAreaWidth() + GetEditorAreaWidth(); }

// Example with a glyph 32 wide and a caption of 50, which becomes 56 with its margin: image above
// or below gives max(32, 56) + 10 = 66, image beside the text gives 32 + 56 + 10 = 98, and no text
// gives 42.
Integer TzqBarItemControl::CalcLargeWidth() {
  Integer g = IsVertical() ? GetGlyphSize(cvsLarge).cy : GetGlyphSize(cvsLarge).cx;
  if (!GetViewLevelPaintStyle().Contains(cpText)) return g + 10;
  Integer c = CalcCaptionWidth() + 6;
  TzqBarGlyphLayout layout = GlyphLayout();
  Integer w = layout == glLeft || layout == glRight ? g + c : std::max(g, c);
  return w + 10;
}

Integer TzqBarItemControl::CalcLargeHeight() {
  // The sides are swapped against CalcLargeWidth. For a glyph 32 high and text 13 high, stacked
  // gives 32 + 13 + 7 = 52 and side by side gives 32 + 6 = 38.
  Integer g = IsVertical() ? GetGlyphSize(cvsLarge).cx : GetGlyphSize(cvsLarge).cy;
  if (!GetViewLevelPaintStyle().Contains(cpText)) return g + 6;
  Integer t = GetTextHeight();
  TzqBarGlyphLayout layout = GlyphLayout();
  if (layout == glTop || layout == glBottom) return g + t + 7;
  return std::max(g, t) + 6;
}

Integer TzqBarItemControl::CalcMenuItemHeight() {
  Integer h = FParent ? std::max(FParent->TextSize(), FParent->GetNormalItemHeight()) : 0;
  // The painter adjusts the value in place, after the bar's own minimum for a normal item has been
  // applied.
  if (TzqBarPainter* painter = GetPainter()) painter->CorrectButtonControlDefaultHeight(h);
  return h;
}

Integer TzqBarItemControl::CalcMenuItemWidth() {
  Integer w = CalcNormalWidth();
  if (TzqBarPainter* painter = GetPainter()) painter->CorrectButtonControlDefaultWidth(w);
  return w;
}

Integer TzqBarItemControl::CalcNormalHeight() {
  TzqBarItemControlViewStructure structure = GetViewLevelPaintStyle();
  // The taller of text and icon decides; a control that shows neither comes out as 0 here.
  Integer h = structure.Contains(cpText) ? std::max(EffectiveTextSize(), 0) : 0;
  if (structure.Contains(cpIcon)) {
    FillDrawParams(false);
    h = std::max(h, IsVertical() ? FDrawParams->DefaultButtonSize.cx : FDrawParams->DefaultButtonSize.cy);
  }
  return h;
}

Integer TzqBarItemControl::CalcSizeAcrossBar() {
  return GetViewSize() == cvsLarge ? CalcLargeHeight() : CalcNormalHeight();
}

Integer TzqBarItemControl::CalcSizeAlongBar() {
  return GetViewSize() == cvsLarge ? CalcLargeWidth() : CalcNormalWidth();
}

// Holds one canvas with the style font for the whole measurement, so that each text width inside
// is taken in the same font.
Integer TzqBarItemControl::CalcWidth() {
  TzqBarItem* item = GetItem();
  std::unique_ptr<TFont> saved;
  TcxCanvas* held = HoldCanvas();
  SelectStyleFont(nullptr, item ? item->Style() : nullptr, saved);
  auto restore = ScopeExit([&] {
    RestoreFont(saved);
    FActiveCanvas = held;
  });
  bool extends = FParent && FParent->GetBehaviorOptions().Contains(bboExtendItemWhenAlignedToClient);
  bool vertical = FParent && FParent->IsVerticalLayout();
  // The bar stretches such an item to fill the free space, so it claims only its minimum and its
  // contents do not push other items away.
  if (EffectiveAlign() == iaClient && extends && !vertical) return GetMinWidth();
  return std::max(WidthInParent(), GetMinWidth());
}

Integer TzqBarItemControl::CalcHeight() {
  TzqBarItem* item = GetItem();
  std::unique_ptr<TFont> saved;
  TcxCanvas* held = HoldCanvas();
  SelectStyleFont(nullptr, item ? item->Style() : nullptr, saved);
  auto restore = ScopeExit([&] {
    RestoreFont(saved);
    FActiveCanvas = held;
  });
  bool vertical = FParent && FParent->IsVerticalLayout();
  // Two separate questions: the vertical layout decides whether client alignment works on the
  // height at all, and IsVertical decides which minimum describes that side of the control.
  if (EffectiveAlign() == iaClient && vertical) return IsVertical() ? GetMinWidth() : GetMinHeight();
  return HeightInParent();
}

bool TzqBarItemControl::IsVertical() { return FParent && FParent->IsVertical(); }

// ---- hints, state and changes ----

bool TzqBarItemControl::GetHintData(String& AHintText, String& AShortCut) {
  // Returns false when no hint should appear. A shortcut alone is not enough; there must be text.
  GetHintTextAndShortCut(AHintText, AShortCut);
  TzqBarItem* item = GetItem();
  // An action attached to the item may rewrite the hint or veto it, so it is asked after the
  // item's own text is known and before the text is tested for being empty.
  if (auto* action = item ? dynamic_cast<TCustomAction*>(item->Action()) : nullptr)
    if (!action->DoHint(AHintText)) return false;
  return !AHintText.empty();
}

bool TzqBarItemControl::DoHint(bool&, String& AHintText, String& AShortCut) {
  if (!FParent || !FParent->CanShowHints() || !GetHintData(AHintText, AShortCut)) return false;
  // Made ready to append to the text: Ctrl+S turns into a leading space and the shortcut in
  // brackets.
  if (!AShortCut.empty()) AShortCut = u" (" + AShortCut + u")";
  return true;
}

TObject* TzqBarItemControl::CreateHintViewInfo(const String& AHintText, const String& AShortCut) {
  TzqBarPainter* painter = GetPainter();
  TzqBarItem* item = GetItem();
  return painter ? painter->MakeHintViewInfo(GetBarManager(), AHintText, AShortCut, item ? item->ScreenTip() : nullptr)
                 : nullptr;
}

bool TzqBarItemControl::GetEnabled() {
  TzqBarItem* item = GetItem();
  // Both the item and its bar must be enabled. Without a bar the answer is false, so a detached
  // control can be neither hot nor activated.
  return item && item->Enabled() && FParent && FParent->Enabled();
}

TPoint TzqBarItemControl::GetHintPosition(const TPoint& ACursorPos, Integer AHeight) {
  // What the bar answers for its own hint, with the control's bounds in place
  // of the bar's mark: the bar offers that step only through its painter.
  TzqBarPainter* painter = GetPainter();
  return painter ? painter->GetBarHintPosition(FParent, FViewInfo->Bounds(), ACursorPos, AHeight) : ACursorPos;
}

void TzqBarItemControl::ShowHintWindow(const TPoint&) {
  if (FParent) FParent->ActivateBarHint(true, String(), this);
}

bool TzqBarItemControl::AllowsCustomHint() { return FParent && FParent->IsCustomHintSupported(); }

void TzqBarItemControl::RepaintParentBar() {
  if (FParent) FParent->RepaintBar();
}

void TzqBarItemControl::RepaintAfterChange() {
  // A stretched client-aligned item keeps its place whatever it contains, so repainting it alone
  // is enough. With any other alignment the neighbours may have to move.
  bool extends = FParent && FParent->GetBehaviorOptions().Contains(bboExtendItemWhenAlignedToClient);
  if (EffectiveAlign() == iaClient && extends)
    Repaint();
  else
    RepaintParentBar();
}

void TzqBarItemControl::EnabledChanged() {
  // The bar's hot item is recomputed under a resting mouse: a control enabled
  // there lights at once, one disabled there goes dark.
  if (TzqBarManager* manager = GetBarManager(); manager && FParent && FParent->HandleAllocated())
    manager->RefreshHotTracking(FParent);
  if (!GetEnabled() && FParent && FParent->SelectedItemControl() == this) FParent->SetSelectedItemControl(nullptr);
  // The image may come from another list now that the state has changed, so the cached copy no
  // longer fits.
  FCachedImageOptions->Drop();
  Repaint();
}

void TzqBarItemControl::GlyphChanged() {
  // The old levels and the old icon state are read first, because Initialize overwrites the
  // levels. The draw parameters still hold the structure of the last fill.
  TzqBarItemViewLevels oldAllowed = FViewInfo->AllowedViewLevels();
  bool hadIcon = FDrawParams->ViewStructure.Contains(cpIcon);
  FViewInfo->Initialize();
  FCachedImageOptions->Drop();
  // Only a change in the allowed levels or in whether an icon shows leads to a new layout of the
  // bar; swapping one image for another repaints just the control.
  if (oldAllowed != FViewInfo->AllowedViewLevels() || hadIcon != GetViewLevelPaintStyle().Contains(cpIcon))
    RepaintParentBar();
  else
    Repaint();
}

void TzqBarItemControl::LargeGlyphChanged() {
  if (GetViewSize() == cvsSmall) return;
  FCachedImageOptions->Drop();
  if (BarKind() == bkSubMenu)
    Repaint();
  else
    RepaintParentBar();
}

void TzqBarItemControl::RefreshAndRepaint() {
  FillDrawParams(false);
  CalcPartRects();
  Repaint();
}

void TzqBarItemControl::PressedChanged() {
  // The base control repaints when it is released, not when it is pressed; a control with a
  // visible pressed look has to repaint itself.
  if (!FPressed) Repaint();
}

void TzqBarItemControl::VisibleChanged() { RepaintParentBar(); }

void TzqBarItemControl::WidthChanged() {
  // The cached widths go even in a menu, where no repaint of the parent follows.
  FViewInfo->ResetCachedValues();
  if (FParent && FParent->Kind() != bkSubMenu) RepaintParentBar();
}

void TzqBarItemControl::CaptionChanged() {
  FViewInfo->ResetCachedValues();
  RepaintAfterChange();
}

// Renews the brush, the text size and the caches but repaints nothing itself, so the new look
// appears with the next paint.
void TzqBarItemControl::StyleChanged() {
  FCachedImageOptions->Drop();
  FViewInfo->ResetCachedValues();
  UpdateStyleData();
}

void TzqBarItemControl::DropCachedImages(bool ALargeOnly) {
  // When only the large images changed, a small view keeps its cached picture. The widths are
  // reset in either case.
  if (!ALargeOnly || GetViewSize() != cvsSmall) FCachedImageOptions->Drop();
  FViewInfo->ResetCachedValues();
}

bool TzqBarItemControl::BelongsToLinkManager() {
  TzqBarManager* linkManager = GetBarManager();
  TzqBarItem* item = GetItem();
  TzqBarManager* itemManager = item ? item->BarManager() : nullptr;
  // Walks from the item's own manager up through its parents, so an item of a child manager is
  // accepted on a bar of the parent, but not the reverse.
  for (TzqBarManager* m = itemManager; m; m = m->ParentBarManager())
    if (m == linkManager) return true;
  return false;
}

bool TzqBarItemControl::IsSelectable() {
  TzqBarManager* m = GetBarManager();
  bool customizing = FParent ? FParent->IsCustomizing() : m && m->IsCustomizing();
  // Only customizing restricts selection: items from an unrelated manager then stay out of reach,
  // since they are not this manager's to edit.
  return !(customizing && !BelongsToLinkManager());
}

bool TzqBarItemControl::HasToolbarHint() {
  return !GetHintText().empty() && dynamic_cast<TzqBarControl*>(FParent) != nullptr;
}

bool TzqBarItemControl::ChildWindowsHaveShadows() {
  TzqBarPainter* painter = GetPainter();
  return painter && painter->BarChildrenHaveShadows(FParent);
}

bool TzqBarItemControl::OwnsWindow(HWND AWnd) {
  if (!FParent || !FParent->HandleAllocated()) return false;
  // Starts at the window itself, so the bar's own handle counts. For a popup window GetParent
  // returns its owner, so popups owned from within the bar are found too.
  for (HWND w = AWnd; w; w = GetParent(w))
    if (w == FParent->Handle()) return true;
  return false;
}

bool TzqBarItemControl::HandlesDoubleClicks() {
  TzqBarManager* m = GetBarManager();
  return (m && m->Designing()) || IsSubMenuOwner();
}

// ---- activation and the click ----

void TzqBarItemControl::Activate(bool AByMouse, bool AExtra) {
  if (!GetEnabled()) return;
  // Kept in a local because DoActivate may destroy this control, after which FParent can no longer
  // be read.
  TCustomzqBarControl* bar = FParent;
  DoActivate(AByMouse, AExtra);
  // The bar is checked before it is asked anything, and the control is only looked up by its
  // pointer. If either has gone, the click is dropped.
  if (!zqBar::IsLiveBarControl(bar) || !bar->ContainsItemControl(this)) return;
  ExecuteClick(AByMouse);
}

void TzqBarItemControl::PressInActiveBar(bool AIsSelected, bool& AHandled) {
  AHandled = false;
  if (!FParent) return;
  FParent->SetDowned(false);
  FParent->SelectItemControlByKey(this);
}

// Runs the item's click. Closing the menus and the click itself can both destroy the control or
// the item, so what is needed later is read beforehand and the rest is guarded by object links.
void TzqBarItemControl::ExecuteClick(bool AByMouse) {
  TzqBarItem* item = GetItem();
  if (!item || !FParent) return;
  auto* button = dynamic_cast<TzqBarButton*>(item);
  bool inMenu = FParent->Kind() == bkSubMenu;
  if (button && inMenu) zqBar::PlayMenuSound(msMenuCommand);
  TzqBarItemLink* credited = FItemLink->RealItemLink();
  bool closes = ClosesMenusOnClick();
  if (closes) {
    // Done before HideAll, while the links still exist. Both the real link and the one clicked
    // move up when they differ.
    credited->BringToTopInRecentList(true);
    if (credited != FItemLink) FItemLink->BringToTopInRecentList(true);
  }
  bool unclick = button ? button->UnclickAfterDoing() : true;
  // The pressed look is shown only if the button comes up again by itself and the click does not
  // close the menu it sits in, where there would be no time to see it.
  bool showPressed = unclick && (!closes || !inMenu);
  TcxObjectLink* self = CreateObjectLink(this);
  TcxObjectLink* itemAlive = CreateObjectLink(item);
  auto release = ScopeExit([&] {
    DestroyObjectLink(itemAlive);
    DestroyObjectLink(self);
  });
  if (showPressed) SetPressed(true);
  // Declared after the guard that destroys the object links, so it runs before it and can still
  // test self->Ref.
  auto unpress = ScopeExit([&] {
    if (showPressed && self->Ref) SetPressed(false);
  });
  // Asked before HideAll, because the control may no longer exist afterwards. From there on only
  // locals are used.
  bool executes = ExecutesItemOnClick();
  if (closes) FParent->HideAll(bcrEnter);
  if (!executes || !itemAlive->Ref) return;
  // Lets the click handler find out which link was clicked. It is cleared afterwards, provided the
  // item has survived its own handler.
  item->SetClickItemLink(credited);
  item->DirectClick();
  if (itemAlive->Ref) item->SetClickItemLink(nullptr);
}

// ---- unit routines ----

namespace zqBar {

// Returns null if the class is missing, cannot create objects or makes something other than an
// item control; that object is then freed. Otherwise the caller owns the result.
TzqBarItemControl* CreateItemControl(TClass AControlClass, TzqBarItemLink* AItemLink) {
  if (!AControlClass || !AControlClass->Create) return nullptr;
  std::unique_ptr<TObject> object(AControlClass->Create(nullptr));
  auto* control = dynamic_cast<TzqBarItemControl*>(object.get());
  if (!control) return nullptr;
  control->Initialize(AItemLink);
  // Ownership is given up only after Initialize has succeeded, so an exception in it still frees
  // the control.
  object.release();
  return control;
}

TzqBarItemLink* LinkOfItemControl(TzqBarItemControl* AControl) { return AControl ? AControl->ItemLink() : nullptr; }

// Turns declared positions into the ones to draw. Start, member, member, none, start becomes
// start, member, finish, none, single. A member that begins a new group breaks the run: start
// followed by such a member becomes single and none.
void ResolveButtonGroups(Integer ACount, const TzqBarButtonGroupPosition* ADeclared, const bool* ABeginsGroup,
                         TzqBarButtonGroupRealPosition* AReal) {
  auto nextJoins = [&](Integer i) { return i + 1 < ACount && ADeclared[i + 1] == bgpMember && !ABeginsGroup[i + 1]; };
  for (Integer i = 0; i < ACount; ++i) {
    TzqBarButtonGroupRealPosition real = bgrpNone;
    switch (ADeclared[i]) {
      case bgpStart: real = nextJoins(i) ? bgrpStart : bgrpSingle; break;
      case bgpMember: {
        // Looks at the resolved neighbour, not the declared one, so the items must be handled from
        // left to right. A member with no open run before it stays ungrouped, and so do the
        // members after it.
        const TzqBarButtonGroupRealPosition prev = i > 0 ? AReal[i - 1] : bgrpNone;
        if (!ABeginsGroup[i] && i > 0 && (prev == bgrpStart || prev == bgrpMember))
          real = nextJoins(i) ? bgrpMember : bgrpFinish;
        break;
      }
      case bgpNone: break;
    }
    AReal[i] = real;
  }
}

}  // namespace zqBar

IzqBarAccessibilityHelper* TzqBarItemControl::IAccessibilityHelper() {
  // Created on first use. While the control is being destroyed none is made, since the destructor
  // has already released the helper and a new one would be left over.
  if (!FIAccessibilityHelper && !FDestroying) FIAccessibilityHelper = NewAccessibilityHelper();
  return FIAccessibilityHelper;
}

TzqBarAccessibilityHelper* TzqBarItemControl::NewAccessibilityHelper() {
  return HasWindow() ? new TzqBarWinControlAccessibilityHelper(this) : new TzqBarItemControlAccessibilityHelper(this);
}
