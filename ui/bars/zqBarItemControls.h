#pragma once
// Item controls: the windowless object a shown link gets inside its bar
// window. It measures itself for the bar's layout, hit-tests its parts, keeps
// its hot, pressed and active states, fills a draw-parameters object for the
// bar's painter and turns an activation into the item's click. The draw
// parameters, the control's view info (view levels and cached widths) and the
// cached glyph picture live here too.

#include <memory>
#include <vector>

#include "framework/Graphics.h"
#include "ui/bars/zqBarHints.h"
#include "ui/bars/zqBarItems.h"
#include "ui/bars/zqBarLinks.h"
#include "ui/bars/zqBarNavigation.h"
#include "ui/bars/zqBarPainter.h"
#include "ui/foundation/cxClasses.h"
#include "ui/foundation/cxGraphics.h"
#include "ui/foundation/zqFading.h"

class TCustomzqBarControl;
class TzqBarSubMenuControl;
class TcxStyle;
class TzqBarItemControl;

// The glyph picture an item control keeps for one draw mode, glyph and list.
class TzqCachedImageOptions : public TObject {
  QV_CLASS(TzqCachedImageOptions, TObject)
 public:
  TzqCachedImageOptions();
  ~TzqCachedImageOptions() override;
  bool IsCached(TcxImageDrawMode ADrawMode, TBitmap* AGlyph, TCustomImageList* AImages) const;
  void Cache(const TRect& R, TBitmap* AGlyph, bool ALeftBottomTransparent, bool ASmooth, TColor ABackgroundColor,
             TcxImageDrawMode ADrawMode, Integer AImageIndex, TCustomImageList* AImages);
  void Drop();
  bool Cached() const { return FCached; }
  TBitmap* Glyph() const { return FGlyph.get(); }

 private:
  bool FCached = false;
  std::unique_ptr<TBitmap> FGlyph;
  TcxImageDrawMode FCachedDrawMode = idmNormal;
  TCustomImageList* FCachedImages = nullptr;
  TBitmap* FCachedGlyph = nullptr;
};

// What the painter draws one control from; filled by the control for each paint.
class TzqBarItemControlDrawParams : public TObject {
  QV_CLASS(TzqBarItemControlDrawParams, TObject)
 public:
  explicit TzqBarItemControlDrawParams(TzqBarItemControl* AControl = nullptr) : FBarItemControl(AControl) {}
  TzqBarItemControl* BarItemControl() const { return FBarItemControl; }
  void SetBarItemControl(TzqBarItemControl* Value) { FBarItemControl = Value; }
  TzqBarItemControlViewSize ViewSize() const { return FViewSize; }
  void SetViewSize(TzqBarItemControlViewSize Value);

  TcxCanvas* Canvas = nullptr;
  String Caption;
  String Description;
  String ShortCut;
  TzqBarPaintType PaintType = ptHorz;
  TzqBarItemControlViewStructure ViewStructure;
  bool Enabled = true;
  bool CanSelect = true;
  bool DrawSelected = false;
  bool DroppedDown = false;
  bool IsDropDown = false;
  Integer HotPartIndex = -1;
  bool IsCustomizing = false;
  bool IsPressed = false;
  bool SelectedByKey = false;
  TSize DefaultButtonSize{};

 private:
  TzqBarItemControlViewSize FViewSize = cvsSmall;
  TzqBarItemControl* FBarItemControl;
};

class TzqBarButtonLikeControlDrawParams : public TzqBarItemControlDrawParams {
  QV_CLASS(TzqBarButtonLikeControlDrawParams, TzqBarItemControlDrawParams)
 public:
  using TzqBarItemControlDrawParams::TzqBarItemControlDrawParams;
  // The arrow part's width and the arrow's own height.
  TSize ArrowSize{};
  TzqBarButtonGroupRealPosition ButtonGroup = bgrpNone;
  TRect ContentOffset{};
  bool Downed = false;
  bool DrawDowned = false;
  bool DropDownEnabled = true;
  bool DroppedDownFlat = false;
  bool GrayScale = false;
  bool IsFlatText = false;
  bool IsLowered = false;
  bool IsMenuItem = false;
  bool IsTextSelected = false;
  bool SplitDropDown = false;
};

class TzqBarExtraMenuButtonControlDrawParams : public TzqBarButtonLikeControlDrawParams {
  QV_CLASS(TzqBarExtraMenuButtonControlDrawParams, TzqBarButtonLikeControlDrawParams)
 public:
  using TzqBarButtonLikeControlDrawParams::TzqBarButtonLikeControlDrawParams;
  bool Pin = false;
};

class TzqBarApplicationMenuButtonControlDrawParams : public TzqBarButtonLikeControlDrawParams {
  QV_CLASS(TzqBarApplicationMenuButtonControlDrawParams, TzqBarButtonLikeControlDrawParams)
 public:
  using TzqBarButtonLikeControlDrawParams::TzqBarButtonLikeControlDrawParams;
  Integer ContentWidth = 0;
};

// The in-place sub item's control is a container (button-like) control.
class TzqBarInPlaceSubItemControlDrawParams : public TzqBarButtonLikeControlDrawParams {
  QV_CLASS(TzqBarInPlaceSubItemControlDrawParams, TzqBarButtonLikeControlDrawParams)
 public:
  using TzqBarButtonLikeControlDrawParams::TzqBarButtonLikeControlDrawParams;
  bool IsExpanded = false;
};

class TzqBarEditLikeControlDrawParams : public TzqBarItemControlDrawParams {
  QV_CLASS(TzqBarEditLikeControlDrawParams, TzqBarItemControlDrawParams)
 public:
  using TzqBarItemControlDrawParams::TzqBarItemControlDrawParams;
  bool Focused = false;
  bool IsTransparent = false;
};

class TzqBarColorComboControlDrawParams : public TzqBarEditLikeControlDrawParams {
  QV_CLASS(TzqBarColorComboControlDrawParams, TzqBarEditLikeControlDrawParams)
 public:
  using TzqBarEditLikeControlDrawParams::TzqBarEditLikeControlDrawParams;
  bool ShowCustomColorButton = false;
};

class TzqBarSpinEditDrawParams : public TzqBarEditLikeControlDrawParams {
  QV_CLASS(TzqBarSpinEditDrawParams, TzqBarEditLikeControlDrawParams)
 public:
  using TzqBarEditLikeControlDrawParams::TzqBarEditLikeControlDrawParams;
  // Width and height of the arrows; the button pressed now (3 up, 4 down, -1 none).
  TSize ArrowSize{};
  Integer ActiveButtonIndex = -1;
};

class TzqBarStaticLikeControlDrawParams : public TzqBarItemControlDrawParams {
  QV_CLASS(TzqBarStaticLikeControlDrawParams, TzqBarItemControlDrawParams)
 public:
  using TzqBarItemControlDrawParams::TzqBarItemControlDrawParams;
  TAlignment Alignment = taLeftJustify;
  bool AllowCenter = false;
  TRect BorderOffsets{};
  TzqBarStaticBorderStyle BorderStyle = sbsNone;
};

class TzqBarSeparatorControlDrawParams : public TzqBarStaticLikeControlDrawParams {
  QV_CLASS(TzqBarSeparatorControlDrawParams, TzqBarStaticLikeControlDrawParams)
 public:
  using TzqBarStaticLikeControlDrawParams::TzqBarStaticLikeControlDrawParams;
  bool IsTop = false;
};

// A progress bar after a static item's caption.
class TzqBarProgressControlDrawParams : public TzqBarStaticLikeControlDrawParams {
  QV_CLASS(TzqBarProgressControlDrawParams, TzqBarStaticLikeControlDrawParams)
 public:
  using TzqBarStaticLikeControlDrawParams::TzqBarStaticLikeControlDrawParams;
  bool Smooth = false;
  Integer Position = 0;
  Integer Min = 0;
  Integer Max = 100;
};

using TzqBarItemControlDrawParamsFactory = TzqBarItemControlDrawParams* (*)(TzqBarItemControl*);

// A gallery-like item that shows its content in a number of columns and can
// collapse into a plain button; the ribbon's group layout narrows it.
class IzqBarMultiColumnViewInfo {
 public:
  virtual ~IzqBarMultiColumnViewInfo() = default;
  virtual bool CanCollapse() = 0;
  virtual bool Collapsed() = 0;
  virtual Integer ColumnCount() = 0;
  virtual Integer MaxColumnCount() = 0;
  virtual Integer MinColumnCount() = 0;
  virtual Integer WidthForColumnCount(Integer AColumnCount) = 0;
  virtual void StoreCollapsed(bool AValue) = 0;
  virtual void StoreColumnCount(Integer AValue) = 0;
};

// What the ribbon's group layout reads and writes of one item control: its
// link's placement settings and the control's layout state.
class IzqBarItemControlViewInfo {
 public:
  virtual ~IzqBarItemControlViewInfo() = default;
  virtual void FinishCalculation() = 0;
  virtual TzqBarItemAlign ItemAlign() const = 0;
  virtual TzqBarItemViewLevels AllowedViewLevels() const = 0;
  virtual TRect GetBounds() const = 0;
  virtual Integer ColumnRowCount() const = 0;
  virtual bool Distributed() const = 0;
  virtual TzqBarItemPosition Position() const = 0;
  virtual TzqBarButtonGroupPosition ButtonGroup() const = 0;
  virtual TzqBarButtonGroupRealPosition RealPositionInButtonGroup() const = 0;
  virtual Integer Row() const = 0;
  virtual TzqBarItemViewLevel ViewLevel() const = 0;
  virtual TzqBarItemViewLevel ViewLevelForButtonGroup() const = 0;
  // Raises "Testing! The level is not allowed" outside AllowedViewLevels.
  virtual Integer WidthForViewLevel(TzqBarItemViewLevel AViewLevel) = 0;
  virtual bool BeginGroup() const = 0;
  // The user set the link's Distributed since the last layout.
  virtual bool InPrimaryForDistributionItems() const = 0;
  // True with the item's multi-column view (uncollapsed, with ACheckCollapsed); else AMulti is nil.
  virtual bool AsMultiColumn(bool ACheckCollapsed, IzqBarMultiColumnViewInfo*& AMulti) = 0;
  virtual void StoreBounds(const TRect& AValue) = 0;
  virtual void StoreColumnRowCount(Integer AValue) = 0;
  virtual void StoreDistributed(bool AValue) = 0;
  virtual void StoreRealPositionInButtonGroup(TzqBarButtonGroupRealPosition AValue) = 0;
  virtual void StoreRow(Integer AValue) = 0;
  virtual void StoreViewLevel(TzqBarItemViewLevel AValue) = 0;
};

// View levels and the widths measured at each of them.
class TzqBarItemControlViewInfo : public TcxInterfacedPersistent, public IzqBarItemControlViewInfo {
  QV_CLASS(TzqBarItemControlViewInfo, TcxInterfacedPersistent)
 public:
  explicit TzqBarItemControlViewInfo(TzqBarItemControl* AControl = nullptr);
  ~TzqBarItemControlViewInfo() override;
  void Initialize();

  TzqBarItemControl* Control() const { return FControl; }
  TzqBarItemViewLevels AllowedViewLevels() const override { return FAllowedViewLevels; }
  TRect Bounds() const { return FBounds; }
  void SetBounds(const TRect& Value) { FBounds = Value; }
  Integer ColumnRowCount() const override { return FColumnRowCount; }
  TRect ImageBounds() const { return FImageBounds; }
  void SetImageBounds(const TRect& Value) { FImageBounds = Value; }
  TzqBarItemViewLevel MinPossibleViewLevel() const { return FMinPossibleViewLevel; }
  TzqBarButtonGroupRealPosition RealPositionInButtonGroup() const override { return FRealPositionInButtonGroup; }
  void SetRealPositionInButtonGroup(TzqBarButtonGroupRealPosition Value) { FRealPositionInButtonGroup = Value; }
  TzqBarItemViewLevel ViewLevel() const override { return FViewLevel; }
  void SetViewLevel(TzqBarItemViewLevel Value) { FViewLevel = Value; }
  TzqBarItemViewLevel ViewLevelForButtonGroup() const override { return FViewLevelForButtonGroup; }
  // Measured once per level; a level outside the allowed set is an error.
  Integer GetWidthForViewLevel(TzqBarItemViewLevel AViewLevel);
  void ResetCachedValues();

  // ---- IzqBarItemControlViewInfo ----
  void FinishCalculation() override { DoFinishCalculation(); }
  TzqBarItemAlign ItemAlign() const override;
  TRect GetBounds() const override { return FBounds; }
  bool Distributed() const override;
  TzqBarItemPosition Position() const override;
  TzqBarButtonGroupPosition ButtonGroup() const override;
  Integer Row() const override { return FRow; }
  Integer WidthForViewLevel(TzqBarItemViewLevel AViewLevel) override;
  bool BeginGroup() const override;
  bool InPrimaryForDistributionItems() const override;
  bool AsMultiColumn(bool ACheckCollapsed, IzqBarMultiColumnViewInfo*& AMulti) override;
  void StoreBounds(const TRect& AValue) override { FBounds = AValue; }
  void StoreColumnRowCount(Integer AValue) override { FColumnRowCount = AValue; }
  void StoreDistributed(bool AValue) override;
  void StoreRealPositionInButtonGroup(TzqBarButtonGroupRealPosition AValue) override {
    FRealPositionInButtonGroup = AValue;
  }
  void StoreRow(Integer AValue) override { FRow = AValue; }
  void StoreViewLevel(TzqBarItemViewLevel AValue) override { FViewLevel = AValue; }

 protected:
  // Runs after each group layout; no item class here needs it.
  virtual void DoFinishCalculation() {}

 private:
  struct TLevelInfo {
    bool Valid = false;
    Integer Width = 0;
  };
  TzqBarItemViewLevels FAllowedViewLevels;
  TRect FBounds{};
  Integer FColumnRowCount = 1;
  TRect FImageBounds{};
  TzqBarItemViewLevel FMinPossibleViewLevel = ivlSmallIconWithText;
  TzqBarButtonGroupRealPosition FRealPositionInButtonGroup = bgrpNone;
  Integer FRow = 0;
  TzqBarItemViewLevel FViewLevel = ivlDefault;
  TzqBarItemViewLevel FViewLevelForButtonGroup = ivlSmallIconWithText;
  TLevelInfo FViewLevelInfos[4];
  TzqBarItemControl* FControl;
};

using TzqBarItemControlViewInfoFactory = TzqBarItemControlViewInfo* (*)(TzqBarItemControl*);

class TzqBarItemControl : public TcxIUnknownObject,
                          public IzqBarHintKeeper,
                          public IzqBarAccessibleObject,
                          public IzqFadingObject {
  QV_CLASS(TzqBarItemControl, TcxIUnknownObject)
 public:
  TzqBarItemControl();
  ~TzqBarItemControl() override;
  // Runs right after construction, with the link the control shows; a
  // constructor cannot reach the descendants' operations it calls.
  virtual void Initialize(TzqBarItemLink* AItemLink);

  TzqBarItemLink* ItemLink() const { return FItemLink; }
  TCustomzqBarControl* Parent() const { return FParent; }
  TzqBarItem* GetItem() const;
  TzqBarManager* GetBarManager() const;
  TRect GetItemBounds() const;
  bool GetIsSelected();
  TcxCanvas* CurrentCanvas();
  // The bar as a menu window; nil on toolbars.
  TzqBarSubMenuControl* ParentAsSubMenu() const;
  TzqBarItemControlDrawParams* DrawParams() const { return FDrawParams.get(); }
  TzqBarItemControlViewInfo* ViewInfo() const { return FViewInfo.get(); }
  TzqCachedImageOptions* CachedImageOptions() const { return FCachedImageOptions.get(); }
  HBRUSH BkBrush() const { return FBkBrush; }
  // Painters lend a control another background for one drawing.
  void SetBkBrush(HBRUSH Value) { FBkBrush = Value; }
  // Its own background brush, else its bar's.
  HBRUSH GetBackgroundBrush();
  Integer HotPartIndex() const { return FHotPartIndex; }
  bool Pressed() const { return FPressed; }
  void SetPressed(bool Value);
  bool SelectedByMouse() const { return FSelectedByMouse; }
  void SetSelectedByMouse(bool Value) { FSelectedByMouse = Value; }
  bool NonRecent() const { return FNonRecent; }
  void SetNonRecent(bool Value) { FNonRecent = Value; }
  bool ChangeRecentGroup() const { return FChangeRecentGroup; }
  void SetChangeRecentGroup(bool Value) { FChangeRecentGroup = Value; }
  bool BreakingRow() const { return FBreakingRow; }
  void SetBreakingRow(bool Value) { FBreakingRow = Value; }
  bool LastInRow() const { return FLastInRow; }
  void SetLastInRow(bool Value) { FLastInRow = Value; }
  Integer TextSize() const { return FTextSize; }
  // The text size measured with the item's style font when it assigns one, else the bar's.
  Integer EffectiveTextSize();
  const std::vector<TRect>& Parts() const { return FParts; }
  Integer GetPartAtPos(const TPoint& P) const;
  void ChangeHotPartIndex(Integer AValue);
  TzqBarItemViewLevel ViewLevel() const { return FViewInfo->ViewLevel(); }
  void SetViewLevel(TzqBarItemViewLevel Value) { FViewInfo->SetViewLevel(Value); }
  TzqBarItemControlViewSize GetViewSize();
  bool HasGlyph(TzqBarItemControlViewSize AViewSize);
  bool UsesLargeIcons();
  bool LargeImageApplies(TzqBarItemControlViewSize AViewSize);
  TzqBarGlyphLayout GlyphLayout();
  // The effective align of the item in its bar.
  TzqBarItemAlign EffectiveAlign();
  bool ShowsDescriptions();
  bool ShowsShortCuts();
  Integer CalcWidth();
  Integer CalcHeight();
  Integer GetTextHeight();
  TFont* GetStyleFont();
  // Draws the control into its rectangle of the canvas.
  void Paint(TcxCanvas* ACanvas, const TRect& R, TzqBarPaintType APaintType);

  // ---- virtual operations in slot order ----
  bool CanFade() override { return false; }
  virtual void RepaintFadingFrame() { Repaint(); }
  // Two new 32-bit pictures of the normal and the hot look, or none.
  virtual void GetFadingImages(TcxBitmap*& AFadeOutImage, TcxBitmap*& AFadeInImage) {}
  // IzqFadingObject: the fader asks through the control's own operations.
  void RedrawFadingElement() override { RepaintFadingFrame(); }
  void PrepareFadingImages(TcxBitmap*& AFadeOutImage, TcxBitmap*& AFadeInImage) override {
    GetFadingImages(AFadeOutImage, AFadeInImage);
  }
  virtual bool GetHintData(String& AHintText, String& AShortCut);
  // Hands the control's hint to its bar, which asks the control for its texts and screen tip.
  virtual void ShowHintWindow(const TPoint& ACursorPos);
  virtual bool GetEnabled();
  TPoint GetHintPosition(const TPoint& ACursorPos, Integer AHeight) override;
  // IzqBarHintKeeper: the control's hint while its bar shows hints.
  bool DoHint(bool& ANeedDeactivate, String& AHintText, String& AShortCut) override;
  TObject* CreateHintViewInfo(const String& AHintText, const String& AShortCut) override;
  bool GetHintKeeperEnabled() override { return GetEnabled(); }
  virtual bool AllowsCustomHint();
  // The bar's fader: the shared one, while the control has a bar.
  virtual TzqFader* GetFader();
  virtual void RepaintParentBar();
  virtual void RepaintAfterChange();
  virtual void EnabledChanged();
  virtual void GlyphChanged();
  virtual void HotGlyphChanged() {}
  virtual void LargeGlyphChanged();
  virtual void RefreshAndRepaint();
  virtual void PaintStyleChanged() {}
  virtual void ShowPopupWindows(bool AShow) {}
  virtual void PressedChanged();
  virtual void SetHostedControlVisible(bool AVisible) {}
  virtual void VisibleChanged();
  virtual void WidthChanged();
  virtual void BarWindowDestroying() {}
  // The bar window showed or hid the control.
  virtual void VisibilityChanged(bool AShown) {}
  virtual bool CanBeInButtonGroup() { return false; }
  virtual bool ExecutesItemOnClick() { return true; }
  virtual bool BelongsToLinkManager();
  virtual bool CanDeactivateForManager(TzqBarManager* AManager) { return CanDeactivate(); }
  virtual bool CanDeactivate() { return true; }
  virtual bool AcceptsSelection() { return IsSelectable(); }
  virtual bool IsSelectable();
  virtual void UpdateHotPart(const TPoint& P);
  virtual void Activate(bool AByMouse, bool AExtra = false);
  virtual void MakeActive(bool AImmediately, bool AByMouse) { FIsActive = true; }
  virtual void Deactivate(bool AImmediately = true) { FIsActive = false; }
  // What the bar calls when it selects the control: active, and for drop-downs the opening.
  void EnterActiveState(bool AImmediately, bool AByMouse) { MakeActive(AImmediately, AByMouse); }
  virtual bool CanSelectByMouse() { return IsSelectable(); }
  // The item belongs to the link's manager or to one of its ancestors.
  virtual bool IsCustomizable() { return BelongsToLinkManager(); }
  virtual bool CanLoseFocusTo(HWND AWnd) { return CanDeactivate(); }
  virtual void DoActivate(bool AByMouse, bool AExtra = false) {}
  virtual void ExecuteClick(bool AByMouse);
  virtual void PressInActiveBar(bool AIsSelected, bool& AHandled);
  virtual bool IsHighlighted() { return GetIsSelected(); }
  virtual bool WantsKey(Word AKey) { return false; }
  // The control's accessibility helper, made on first use; nil while the control goes.
  IzqBarAccessibilityHelper* IAccessibilityHelper();
  IzqBarAccessibilityHelper* GetAccessibilityHelper() override { return IAccessibilityHelper(); }
  virtual TzqBarAccessibilityHelper* NewAccessibilityHelper();
  virtual TzqBarItemViewLevels GetPossibleViewLevels();
  virtual TzqBarItemControlViewStructure GetViewLevelPaintStyle();
  virtual TzqBarItemControlViewStructure GetDefaultViewStructure() { return {}; }
  virtual TzqBarItemControlViewSize GetDefaultViewSize();
  virtual TzqBarPaintType GetPaintType();
  virtual Integer PartCount() { return 1; }
  virtual TzqBarItemControlViewInfoFactory GetViewInfoClass();
  virtual bool UsesGrayScaleGlyph() { return false; }
  virtual String GetCaption();
  virtual TObject* GetHostedControl() { return nullptr; }
  virtual TzqBarItemControlDrawParamsFactory GetDrawParamsClass();
  virtual TBitmap* GetGlyph();
  virtual bool DrawsImageAsIs();
  virtual Integer GetImageIndex();
  virtual TCustomImageList* GetImageList(TzqBarItemControlViewSize AViewSize);
  virtual TCustomImageList* GetNormalImageList();
  virtual String GetHintText();
  virtual void GetHintTextAndShortCut(String& AHintText, String& AShortCut);
  virtual TCustomImageList* GetHotImageList();
  virtual TBitmap* GetLargeGlyph();
  virtual Integer GetLargeImageIndex();
  virtual TCustomImageList* GetLargeImageList();
  virtual TzqBarMenuItemSize GetItemSize();
  virtual TzqBarPainter* GetPainter();
  virtual TShortCut GetShortCut();
  virtual Integer GetTextAreaOffset();
  virtual void GetTextColors(bool AEnabled, bool ASelected, bool AFlat, TColor& AColor1, TColor& AColor2);
  virtual void FillDrawParams(bool AFull);
  virtual void CalcPartRects();
  virtual void UpdateStyleData();
  virtual void CalcStyleData();
  virtual void PaintControl(const TRect& R, TzqBarPaintType APaintType) {}
  virtual bool IsPaintedWithBar() { return true; }
  virtual void SelectStyleFont(HFONT AHandle, TcxStyle* AStyle, std::unique_ptr<TFont>& ASaved);
  virtual void RestoreFont(std::unique_ptr<TFont>& ASaved);
  // Keeps the canvas measured on as the current one; answers the one before.
  TcxCanvas* HoldCanvas();
  virtual TObject* GetChildSubMenu() { return nullptr; }
  virtual TRect GetContentOffsets() { return TRect{}; }
  virtual Integer CalcCaptionWidth();
  virtual bool GetImageInfo(TzqBarItemControlViewSize AViewSize, bool AHot, Integer& AIndex, TCustomImageList*& AImages,
                            TBitmap*& AGlyph);
  virtual Integer GetImageIndexForViewSize(TzqBarItemControlViewSize AViewSize);
  virtual TSize GetGlyphSize(TzqBarItemControlViewSize AViewSize);
  virtual TRect GetIndents();
  virtual Integer GetTextAreaWidth();
  virtual Integer GetEditorAreaWidth() { return 0; }
  virtual Integer GetIconAreaWidth();
  virtual Integer GetTextIndent();
  virtual Integer HeightInParent();
  virtual Integer WidthInParent();
  virtual Integer CalcNormalWidth();
  virtual Integer CalcLargeWidth();
  virtual Integer CalcMenuItemHeight();
  virtual Integer CalcMenuItemWidth();
  virtual Integer GetMinHeight() { return 1; }
  virtual Integer GetMinWidth() { return 1; }
  virtual Integer CalcLargeHeight();
  virtual Integer CalcNormalHeight();
  virtual Integer CalcSizeAcrossBar();
  virtual Integer CalcSizeAlongBar();
  virtual bool HasToolbarHint();
  virtual bool ChildWindowsHaveShadows();
  virtual bool IsInteractive() { return IsSelectable() || ExecutesItemOnClick(); }
  virtual bool OwnsWindow(HWND AWnd);
  virtual bool ClosesMenusOnClick() { return true; }
  virtual bool HasDropDownPart() { return false; }
  virtual bool IsTransparent() { return false; }
  virtual bool IsSubMenuOwner() { return false; }
  // A double click on a sub-menu owner normally keeps its sub-menu open
  // rather than reaching the control.
  virtual bool OpensSubMenuOnDblClick() { return IsSubMenuOwner(); }
  virtual bool IgnoredWhileCustomizing() { return false; }
  virtual bool IsInlineInMenu() { return false; }
  virtual bool IsInMainMenu() { return false; }
  virtual bool IsVertical();
  virtual bool CapturesMouseOnPress() { return false; }
  virtual void BeginEditSizing() {}
  virtual bool IsEditSizingPoint(const TPoint&) { return false; }
  virtual void EndEditSizing(bool AApply) {}
  virtual void DoEditSizing(const TPoint&) {}
  virtual bool HasWindow() { return false; }
  virtual bool IsDroppedDown() { return false; }
  virtual void Repaint();

  // ---- mouse and keyboard hooks the bar calls ----
  virtual void DoDblClick() {}
  virtual bool HandlesDoubleClicks();
  virtual void DoKeyDown(Word& AKey, TShiftState AShift) {}
  virtual void DoKeyUp(Word& AKey, TShiftState AShift) {}
  virtual void DoKeyPress(Char& AKey) {}
  virtual void DoMouseDown(const TPoint& P) {}
  virtual void DoMouseEnter(const TPoint& P) { UpdateHotPart(P); }
  virtual void DoMouseMove(const TPoint& P) { UpdateHotPart(P); }
  virtual void DoMouseLeave() { UpdateHotPart(TPoint{-100000, -100000}); }
  virtual void DoMouseUp(const TPoint& P) {}

  // ---- what the item pushes into its controls ----
  virtual void CaptionChanged();
  virtual void StyleChanged();
  virtual void ItemChanged() { RefreshAndRepaint(); }
  // Drops the cached pictures (all of them, or only those of the large view).
  virtual void DropCachedImages(bool ALargeOnly);
  virtual void RefreshParts() { CalcPartRects(); }
  virtual bool IsSelectedInActiveBar();
  bool IsActive() const { return FIsActive; }
  bool CanSelect() { return IsSelectable(); }
  Integer BarKind();
  void RepaintBar() { RepaintParentBar(); }
  virtual TzqBarPaintStyle ButtonPaintStyle() { return psStandard; }
  bool IsDestroying() const { return FDestroying; }

 protected:
  TcxCanvas* FActiveCanvas = nullptr;
  HBRUSH FBkBrush = nullptr;
  bool FBreakingRow = false;
  std::unique_ptr<TzqCachedImageOptions> FCachedImageOptions;
  bool FChangeRecentGroup = false;
  bool FDestroying = false;
  IzqBarAccessibilityHelper* FIAccessibilityHelper = nullptr;
  bool FIsActive = false;
  TzqBarItemLink* FItemLink = nullptr;
  bool FLastInRow = false;
  bool FNonRecent = false;
  TCustomzqBarControl* FParent = nullptr;
  bool FPressed = false;
  bool FSelectedByMouse = false;
  Integer FTextSize = 0;
  std::unique_ptr<TzqBarItemControlDrawParams> FDrawParams;
  Integer FHotPartIndex = -1;
  std::vector<TRect> FParts;
  std::unique_ptr<TzqBarItemControlViewInfo> FViewInfo;
};

namespace zqBar {
// Creates the control of a class for a link (nil for a class that cannot be created).
TzqBarItemControl* CreateItemControl(TClass AControlClass, TzqBarItemLink* AItemLink);
TzqBarItemLink* LinkOfItemControl(TzqBarItemControl* AControl);
// The real positions in their button groups of ACount items in display
// order, from the position each declares (bgpNone for one that cannot join a
// group) and whether it begins a group: a member joins the group of the item
// before it unless it begins a group; a group of one item is single.
void ResolveButtonGroups(Integer ACount, const TzqBarButtonGroupPosition* ADeclared, const bool* ABeginsGroup,
                         TzqBarButtonGroupRealPosition* AReal);
}  // namespace zqBar
