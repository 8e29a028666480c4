#pragma once
// The ribbon control's model: the ribbon with its tabs, the groups of a tab
// (each bound to one toolbar of the ribbon's bar manager), contexts, fonts,
// the quick access toolbar and application button settings, and the
// routines the ribbon's classes share.
//
// The rule that keeps toolbars consistent: a toolbar is shown by at most one
// group of a tab, never by a group and the quick access toolbar at once, and
// it lives in the dock control of the tab that shows it.

#include <memory>
#include <vector>

#include "core/Classes.h"
#include "core/Exceptions.h"
#include "core/Sets.h"
#include "ui/bars/zqBarDock.h"
#include "ui/foundation/cxClasses.h"
#include "ui/controlbase/cxControlsControl.h"
#include "ui/foundation/zqCore.h"
#include "ui/foundation/zqFading.h"
#include "ui/ribbon/form/zqRibbonFormCaptionHelper.h"
#include "ui/ribbon/form/zqRibbonFormFrame.h"
#include "ui/ribbon/skins/zqRibbonSkins.h"
#include "ui/ribbon/zqRibbonPopupMenuItems.h"
#include "ui/ribbon/zqRibbonUnit.h"

class TFont;
class TBitmap;
class TcxBitmap32;
class TCustomForm;
class TzqBar;
class TzqBarManager;
class TzqScreenTip;
class TzqCustomRibbon;
class TzqRibbonTab;
class TzqRibbonContext;
class TzqRibbonTabGroups;
class TzqCustomDesignSelectionHelper;
class TzqBarItemLinks;
class TzqBarItemLink;
class TzqRibbonQuickAccessGroupButton;
class IzqBarSelectableItem;

QV_EXCEPTION(EzqRibbonException, EzqException)

enum TzqRibbonInternalState { risCreating, risAppMenuActive };
using TzqRibbonInternalStates = TSet<TzqRibbonInternalState>;
enum TzqRibbonAssignedFont { afTabHeader, afGroup, afGroupHeader, afApplicationButton };
using TzqRibbonAssignedFonts = TSet<TzqRibbonAssignedFont>;
enum TzqRibbonTabGroupAssignedValue { rtgavCaption };
using TzqRibbonTabGroupAssignedValues = TSet<TzqRibbonTabGroupAssignedValue>;
enum TzqQuickAccessToolbarPosition { qtpAboveRibbon, qtpBelowRibbon };

// Told before and after the ribbon's bar manager changes.
class IzqRibbonListener {
 public:
  virtual ~IzqRibbonListener() = default;
  virtual void BarManagerChanged() = 0;
  virtual void BarManagerChanging() = 0;
};

// What a component must offer to serve as the application button's menu.
class IzqRibbonApplicationMenu {
 public:
  virtual ~IzqRibbonApplicationMenu() = default;
  virtual bool CanShow(TzqCustomRibbon* ARibbon) = 0;
  virtual void ClosePopup() = 0;
  virtual TPoint GetOrigin(bool AIsClientArea) = 0;
  virtual TObject* GetRootAccessibilityHelper() = 0;
  virtual bool IsGroupsAreaCovered() = 0;
  virtual bool Popup(TzqCustomRibbon* ARibbon, bool& AKeyboardReturn) = 0;
  virtual void RibbonFormResized() = 0;
  virtual void OpenedByKeyboard() = 0;
  virtual void OpenedByKeyTip() = 0;
  virtual void UpdateColorScheme() = 0;
};

// A control that takes forwarded mouse-wheel input.
class IzqRibbonMouseWheelReceiver {
 public:
  virtual ~IzqRibbonMouseWheelReceiver() = default;
  virtual bool CanProcessMouseWheel() = 0;
  // A control's own wheel handling fills this in: the same signature overrides both.
  virtual bool DoMouseWheel(TShiftState Shift, Integer WheelDelta, const TPoint& MousePos) = 0;
};

// ---- collaborators the later parts give their behaviour --------------------------------------

// The base of the ribbon's dock controls (the tabs' groups and the quick
// access toolbar): layouts never move toolbars in or out, no background of
// their own, and a double click docks nothing at run time.
class TzqCustomRibbonDockControl : public TzqBarDockControl {
  QV_CLASS(TzqCustomRibbonDockControl, TzqBarDockControl)
 public:
  explicit TzqCustomRibbonDockControl(TComponent* AOwner) : TzqBarDockControl(AOwner) {}
  bool IsPaintCopy() const { return ControlState().Contains(csPaintCopy); }
  virtual void VisibleChanged() {}
  // The docked bar windows repaint, then the dock.
  virtual void UpdateColorScheme();
  bool AllowsLayoutReassign() override { return false; }
  void FillBackground(HDC, const TRect&, TColor, HBRUSH) override {}
  bool HasBackgroundBitmap() override { return false; }
  void WndProc(TMessage& Message) override;

 protected:
  void WMLButtonDblClk(TMessage& Message) override;
};

class TzqRibbonGroupsDockControlViewInfo;

// The dock of one tab: its only row holds the tab's group windows side by
// side, placed by its view info, which also reduces and scrolls them.
class TzqRibbonGroupsDockControl : public TzqCustomRibbonDockControl {
  QV_CLASS(TzqRibbonGroupsDockControl, TzqCustomRibbonDockControl)
 public:
  explicit TzqRibbonGroupsDockControl(TzqRibbonTab* ATab);
  ~TzqRibbonGroupsDockControl() override;
  TzqRibbonTab* Tab() const { return FTab; }
  TzqCustomRibbon* Ribbon() const;
  TzqRibbonGroupsDockControlViewInfo* ViewInfo() const { return FViewInfo.get(); }
  // The view info of the dock's class, made with the dock.
  virtual TzqRibbonGroupsDockControlViewInfo* CreateViewInfo();
  // Scrolls the groups so that R (client coordinates) shows.
  void MakeRectVisible(const TRect& R);
  // Each group window takes its place in the row, scrolled as the view info says.
  void PlaceGroupWindows();
  // Invalidates and redraws the dock with its frame and children at once.
  void FullRepaint();
  void UpdateColorScheme() override;
  TClass GetBarControlClass() override;
  TzqBarPainter* GetPainter() override;
  TzqBarAccessibilityHelper* NewAccessibilityHelper() override;
  void CalcDockSize() override {}
  void ArrangeRow(Integer AIndex, Integer ALength) override;
  bool UsesBarRows() override { return false; }
  void VisibleChanged() override;
  void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) override;
  void ShowToolbarsPopup() override;
  void FillBackground(HDC DC, const TRect& ARect, TColor AColor, HBRUSH ABrush) override;

 protected:
  void Paint() override;
  void AlignControls(TControl* AControl, TRect& Rect) override;

 private:
  // Draws the groups area as it lies behind the dock within the site.
  void DrawGroupsAreaBehind(HDC DC);
  void DesignPopupClick(TObject* Sender);
  TzqRibbonTab* FTab;
  std::unique_ptr<TzqRibbonGroupsDockControlViewInfo> FViewInfo;
};

class TzqRibbonQuickAccessDockControl : public TzqCustomRibbonDockControl {
  QV_CLASS(TzqRibbonQuickAccessDockControl, TzqCustomRibbonDockControl)
 public:
  explicit TzqRibbonQuickAccessDockControl(TzqCustomRibbon* ARibbon);
  ~TzqRibbonQuickAccessDockControl() override;
  TzqCustomRibbon* Ribbon() const { return FRibbon; }
  TClass GetBarControlClass() override;
  TzqBarPainter* GetPainter() override;
  void ShowToolbarsPopup() override {}
  // Shown or hidden, the toolbar's room in the ribbon changes.
  void VisibleChanged() override;
  // The ribbon lays itself out again first: the toolbar's size places the tabs and the caption.
  void ArrangeRows() override;
  // Once the ribbon lays itself out it sizes the dock: the rows' own measure
  // would undo that after each arrangement.
  void CalcDockSize() override;
  // The ribbon's band shows around the toolbar where the dock is taller or
  // wider than it.
  void FillBackground(HDC DC, const TRect& ARect, TColor AColor, HBRUSH ABrush) override;

 private:
  TzqCustomRibbon* FRibbon;
  std::unique_ptr<TzqBarPainter> FPainter;
};

class TzqRibbonGroupsDockControlSiteViewInfo;

// The child window on which the tabs' dock controls live.
class TzqRibbonGroupsDockControlSite : public TcxControl {
  QV_CLASS(TzqRibbonGroupsDockControlSite, TcxControl)
 public:
  explicit TzqRibbonGroupsDockControlSite(TzqCustomRibbon* ARibbon);
  ~TzqRibbonGroupsDockControlSite() override;
  TzqCustomRibbon* Ribbon() const { return FRibbon; }
  TzqRibbonGroupsDockControlSiteViewInfo* ViewInfo() const { return FViewInfo.get(); }
  bool CanFocus() override { return false; }
  // Drawing on again repaints the site with its children.
  void SetRedraw(bool AEnable);
  TzqRibbonGroupsDockControl* GetActiveDockControl() const;
  // The groups area, the parts of the ribbon that reach into it and the scroll buttons.
  void Paint() override;

  // Input goes to the ribbon's controller in ribbon client coordinates (zqRibbonInput.cpp).
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void DoMouseLeave(TControl* AControl) override;
  void CancelMouseOperations() override;
  bool DoMouseWheel(TShiftState Shift, Integer WheelDelta, const TPoint& MousePos) override;
  void KeyDown(WORD& Key, TShiftState Shift) override;

 protected:
  // No redraw class styles; the tabs place their dock controls themselves.
  void CreateParams(TCreateParams& Params) override;
  void AlignControls(TControl*, TRect&) override {}
  // The groups row scrolls by the ribbon's buttons, never by bars of its own.
  bool HasScrollBars() override { return false; }

 private:
  TzqCustomRibbon* FRibbon;
  std::unique_ptr<TzqRibbonGroupsDockControlSiteViewInfo> FViewInfo;
};

// The objects the ribbon makes through its Create... slots.
class TzqRibbonPart : public TObject {
  QV_CLASS(TzqRibbonPart, TObject)
 public:
  explicit TzqRibbonPart(TzqCustomRibbon* ARibbon) : FRibbon(ARibbon) {}
  TzqCustomRibbon* Ribbon() const { return FRibbon; }

 private:
  TzqCustomRibbon* FRibbon;
};
// ---- layout -----------------------------------------------------------------------------------

enum TzqRibbonHitTest {
  rhtNone,
  rhtTab,
  rhtApplicationMenu,
  rhtContext,
  rhtTabScrollLeft,
  rhtTabScrollRight,
  rhtGroupScrollLeft,
  rhtGroupScrollRight,
  rhtHelpButton,
  rhtMDIMinimizeButton,
  rhtMDIRestoreButton,
  rhtMDICloseButton,
  rhtMinimizeButton
};

class TzqRibbonViewInfo;
class TzqRibbonTabsAreaButtonViewInfo;
class TzqRibbonApplicationButton;

struct TzqRibbonHitInfo {
  TzqRibbonHitTest HitTest = rhtNone;
  TzqRibbonTab* Tab = nullptr;
  TzqRibbonContext* Context = nullptr;
  TzqRibbonTabsAreaButtonViewInfo* TabAreaButton = nullptr;
};

// The common base of the tabs, context headers and tabs-area buttons lists:
// it owns its items.
class TzqRibbonCustomViewInfoList : public TObject {
  QV_CLASS(TzqRibbonCustomViewInfoList, TObject)
 public:
  explicit TzqRibbonCustomViewInfoList(TzqRibbonViewInfo* AOwner) : FOwner(AOwner) {}
  ~TzqRibbonCustomViewInfoList() override;
  TzqRibbonViewInfo* Owner() const { return FOwner; }
  const TRect& Bounds() const { return FBounds; }
  Integer Count() const { return Integer(FItems.size()); }
  TObject* Item(Integer Index) const { return FItems[size_t(Index)].get(); }
  void Add(TObject* AItem) { FItems.emplace_back(AItem); }
  void Clear() { FItems.clear(); }
  virtual void Calculate(const TRect& ABounds) { FBounds = ABounds; }
  virtual bool GetHitInfo(TzqRibbonHitInfo& AHitInfo, Integer X, Integer Y);
  void Invalidate();
  void InvalidateRect(const TRect& R);

 protected:
  void SetBounds(const TRect& Value) { FBounds = Value; }

 private:
  std::vector<std::unique_ptr<TObject>> FItems;
  TzqRibbonViewInfo* FOwner;
  TRect FBounds;
};

class TzqRibbonApplicationButtonViewInfo : public TcxIUnknownObject, public IzqFadingObject {
  QV_CLASS(TzqRibbonApplicationButtonViewInfo, TcxIUnknownObject)
 public:
  explicit TzqRibbonApplicationButtonViewInfo(TzqCustomRibbon* ARibbon) : FRibbon(ARibbon) {}
  // Any fade of the button goes with it.
  ~TzqRibbonApplicationButtonViewInfo() override;
  TzqRibbonApplicationButton* ApplicationButton() const;
  const TRect& Bounds() const { return FBounds; }
  TRect ClientBounds() const;
  TFont* Font() const;
  TRect IconBounds() const;
  // The button's text glows on glass where the tabs area is glass.
  bool IsPaintOnGlass() const;
  bool IsPlacedOnTabsArea() const;
  bool IsHot() const { return FIsHot; }
  bool IsPressed() const { return FIsPressed; }
  TzqApplicationButtonState State() const;
  TzqCustomRibbon* Ribbon() const { return FRibbon; }

  virtual void Calculate();
  bool IsVisible(bool AIgnoreHidden = false) const;
  bool HasText() const;
  bool GetHitInfo(TzqRibbonHitInfo& AHitInfo, Integer X, Integer Y) const;
  void Paint(TcxCanvas* ACanvas);
  void SetIsHot(bool AValue);
  void SetIsPressed(bool AValue);
  void Invalidate();
  // AGlyph fitted into R keeping its proportions; R's size when either is empty.
  static TSize FitGlyphSize(TSize AGlyph, const TRect& R);

  // The fader's: hot and normal fade while the button is shown, not pressed
  // and its menu closed.
  bool CanFade() override;
  void RedrawFadingElement() override { Invalidate(); }
  void PrepareFadingImages(TcxBitmap*& AFadeOutImage, TcxBitmap*& AFadeInImage) override;

 protected:
  virtual TSize CalculateButtonSize();
  virtual void DrawBackground(TcxCanvas* ACanvas);
  virtual void DrawContent(TcxCanvas* ACanvas);
  virtual void DrawGlyph(TcxCanvas* ACanvas);
  virtual void DrawText(TcxCanvas* ACanvas);

 private:
  TRect FBounds;
  bool FIsHot = false;
  bool FIsPressed = false;
  TzqCustomRibbon* FRibbon;
};

enum TzqRibbonScrollButton { rsbLeft, rsbRight };
class TzqRibbonTabScrollButtonFadingHelper;
using TzqRibbonScrollButtons = TSet<TzqRibbonScrollButton>;

// Draws one tab through the ribbon's skin.
class TzqRibbonTabPainter : public TObject {
  QV_CLASS(TzqRibbonTabPainter, TObject)
 public:
  explicit TzqRibbonTabPainter(TzqCustomRibbonSkin* AColorScheme) : FColorScheme(AColorScheme) {}
  TzqCustomRibbonSkin* ColorScheme() const { return FColorScheme; }
  virtual void DrawBackground(TcxCanvas* ACanvas, const TRect& R, TzqRibbonTabState AState);
  virtual void DrawContextBackground(TcxCanvas* ACanvas, const TRect& R, TzqRibbonTabState AState,
                                     TColor AContextColor);
  virtual void DrawContextSeparator(TcxCanvas* ACanvas, const TRect& R, bool AIsLeftEdge);
  virtual void DrawSeparator(TcxCanvas* ACanvas, const TRect& R, Byte AAlpha);
  // In the canvas font and its colour, at the bottom of R.
  virtual void DrawText(TcxCanvas* ACanvas, const TRect& R, bool AOnGlass, bool ALeftAligned, const String& AText);

 private:
  TzqCustomRibbonSkin* FColorScheme;
};

// One shown tab in the tabs row.
class TzqRibbonTabViewInfo : public TObject {
  QV_CLASS(TzqRibbonTabViewInfo, TObject)
 public:
  explicit TzqRibbonTabViewInfo(TzqRibbonTab* ATab);
  ~TzqRibbonTabViewInfo() override;
  TzqRibbonTabPainter* Painter() const { return FPainter.get(); }
  // The tab header font in the colour of the tab's state.
  TFont* Font() const;
  // Active while the groups show and no application menu covers them.
  bool IsActiveWithGroups() const;
  // A new 32-bit picture of the tab's background, hot or not.
  TcxBitmap32* CreateFadingImage(bool AHot);
  TzqRibbonTab* Tab() const { return FTab; }
  const TRect& Bounds() const { return FBounds; }
  bool ContextBegin() const { return FContextBegin; }
  void SetContextBegin(bool Value) { FContextBegin = Value; }
  bool ContextEnd() const { return FContextEnd; }
  void SetContextEnd(bool Value) { FContextEnd = Value; }
  Integer MinWidth() const { return FMinWidth; }
  Integer OptimalWidth() const { return FOptimalWidth; }
  Integer TextWidth() const { return FTextWidth; }
  Integer Width() const { return FWidth; }
  void SetWidth(Integer Value) { FWidth = Value; }
  Integer SeparatorAlphaValue() const { return FSeparatorAlphaValue; }
  const TRect& SeparatorBounds() const { return FSeparatorBounds; }
  const TRect& TextBounds() const { return FTextBounds; }
  bool CanHasSeparator() const { return FCanHasSeparator; }
  void SetCanHasSeparator(bool Value) { FCanHasSeparator = Value; }
  TzqRibbonTabState State() const;
  void Paint(TcxCanvas* ACanvas);
  virtual void CalculateWidths(TzqRibbonViewInfo* AViewInfo);
  virtual void Calculate(const TRect& ABounds, Integer ASeparatorAlpha);

 protected:
  virtual void DrawBackground(TcxCanvas* ACanvas, const TRect& R, TzqRibbonTabState AState);

 private:
  TRect FBounds;
  std::unique_ptr<TzqRibbonTabPainter> FPainter;
  bool FCanHasSeparator = false;
  bool FContextBegin = false;
  bool FContextEnd = false;
  Integer FMinWidth = 0;
  Integer FOptimalWidth = 0;
  Integer FSeparatorAlphaValue = 0;
  TRect FSeparatorBounds;
  TzqRibbonTab* FTab;
  TRect FTextBounds;
  Integer FTextWidth = 0;
  Integer FWidth = 0;
};

// The tabs row: all tabs at their optimal widths, every tab trimmed with the
// separators fading in, or the tabs at their minimal widths scrolling.
class TzqRibbonTabsViewInfo : public TzqRibbonCustomViewInfoList {
  QV_CLASS(TzqRibbonTabsViewInfo, TzqRibbonCustomViewInfoList)
 public:
  explicit TzqRibbonTabsViewInfo(TzqRibbonViewInfo* AOwner);
  ~TzqRibbonTabsViewInfo() override;
  // The buffer the row is composed in, sized to the row at each layout.
  TcxBitmap32* Bitmap() const { return FBitmap.get(); }
  TzqRibbonTabViewInfo* GetTabViewInfo(Integer Index) const { return static_cast<TzqRibbonTabViewInfo*>(Item(Index)); }
  TzqRibbonTabViewInfo* Last() const { return Count() > 0 ? GetTabViewInfo(Count() - 1) : nullptr; }
  void UpdateTabList();
  void Calculate(const TRect& ABounds) override;
  bool GetHitInfo(TzqRibbonHitInfo& AHitInfo, Integer X, Integer Y) override;
  bool NeedShowHint() const { return FNeedShowHint; }
  TzqRibbonScrollButtons ScrollButtons() const { return FScrollButtons; }
  Integer ScrollPosition() const { return FScrollPosition; }
  void SetScrollPosition(Integer Value);
  Integer ScrollWidth() const { return FScrollWidth; }
  Integer SeparatorAlpha() const { return FSeparatorAlpha; }
  TRect GetScrollButtonBounds(TzqRibbonScrollButton AButton) const { return FScrollButtonBounds[AButton]; }
  TzqRibbonTabScrollButtonFadingHelper* ScrollButtonFadingHelper(TzqRibbonScrollButton AButton) const {
    return FScrollButtonFadingHelpers[AButton].get();
  }
  TRect GetRealBounds() const;
  void MakeTabVisible(TzqRibbonTab* ATab);
  void InvalidateScrollButtons();
  // Each shown tab lays out its groups dock again.
  void UpdateDockControls();
  void Paint(TcxCanvas* ACanvas);

 protected:
  virtual void CalculateReducedLayout();
  virtual void CalculateOptimalLayout();
  virtual void CalculateScrollLayout();

 private:
  void ResetScrolling();
  Integer GetTabMinimalWidth(Integer AIndex) const;
  void PlaceTabsByWidth();
  void DrawScrollButtons(TcxCanvas* ACanvas);

  std::unique_ptr<TcxBitmap32> FBitmap;
  bool FHasButtonOnRight = false;
  bool FNeedShowHint = false;
  TRect FScrollButtonBounds[2];
  std::unique_ptr<TzqRibbonTabScrollButtonFadingHelper> FScrollButtonFadingHelpers[2];
  TzqRibbonScrollButtons FScrollButtons;
  Integer FScrollPosition = 0;
  Integer FScrollWidth = 0;
  Integer FSeparatorAlpha = 0;
  Integer FTotalMinimalWidth = 0;
  Integer FTotalOptimalWidth = 0;
};

class TzqRibbonContextsViewInfo;

// The header a context shows in the caption bar over its run of tabs.
class TzqRibbonContextViewInfo : public TObject {
  QV_CLASS(TzqRibbonContextViewInfo, TObject)
 public:
  explicit TzqRibbonContextViewInfo(TzqRibbonContextsViewInfo* AOwner) : FOwner(AOwner) {}
  TzqRibbonContext* Context() const { return FContext; }
  TzqRibbonContextsViewInfo* Owner() const { return FOwner; }
  const TRect& Bounds() const { return FBounds; }
  TFont* Font() const;
  // clNone: no shadow.
  TColor FontShadowColor() const;
  // The header is narrower than its full caption.
  bool NeedShowHint() const { return FNeedShowHint; }
  // The caption as shown, cut with an ellipsis when it does not fit.
  const String& Text() const { return FText; }
  const TRect& TextBounds() const { return FTextBounds; }
  virtual void Calculate(const TRect& ABounds, TzqRibbonContext* AContext);
  void Paint(TcxCanvas* ACanvas);

 protected:
  virtual void CalculateTextBounds();
  void DrawGlassCaption(TcxCanvas* ACanvas);

 private:
  TzqCustomRibbon* Ribbon() const;
  TRect FBounds;
  TzqRibbonContext* FContext = nullptr;
  bool FNeedShowHint = false;
  TzqRibbonContextsViewInfo* FOwner;
  String FText;
  TRect FTextBounds;
};

class TzqRibbonContextsViewInfo : public TzqRibbonCustomViewInfoList {
  QV_CLASS(TzqRibbonContextsViewInfo, TzqRibbonCustomViewInfoList)
 public:
  using TzqRibbonCustomViewInfoList::TzqRibbonCustomViewInfoList;
  TzqRibbonContextViewInfo* GetItem(Integer Index) const { return static_cast<TzqRibbonContextViewInfo*>(Item(Index)); }
  // ABounds is the caption area: a header is made for each run of context
  // tabs that starts inside it and is at least 9 pixels wide there.
  void Calculate(const TRect& ABounds) override;
  bool GetHitInfo(TzqRibbonHitInfo& AHitInfo, Integer X, Integer Y) override;
  TzqRibbonContextViewInfo* GetContextViewInfo(TzqRibbonContext* AContext) const;
  bool NeedShowHint(TzqRibbonContext* AContext) const;
  void Paint(TcxCanvas* ACanvas);
};

// What a ribbon form's caption tells the ribbon's layout and painter; a
// ribbon without one draws its client area only.
class IzqRibbonFormCaptionInfo {
 public:
  virtual ~IzqRibbonFormCaptionInfo() = default;
  // Non-client drawing is switched on and the ribbon shows on a live ribbon form.
  virtual bool IsNonClientDrawingOn() = 0;
  // The form's caption is glass.
  virtual bool IsGlass() = 0;
  virtual bool IsActive() = 0;
  // The caption height the ribbon calculated for the form.
  virtual Integer GetCaptionHeight() = 0;
  // Where the caption helper leaves room for the caption text, in ribbon coordinates.
  virtual TRect GetTextBounds() = 0;
  virtual TRect GetSysMenuIconBounds() = 0;
  // The form's own text.
  virtual String GetFormText() = 0;
  virtual bool HasStatusBar() = 0;
  // The caption helper lays itself out before the caption is placed.
  virtual void CalculateCaption() = 0;
};

class TzqRibbonTabsAreaButtonsViewInfo;

// A square button at the right end of the tabs row.
class TzqRibbonTabsAreaButtonViewInfo : public TcxIUnknownObject, public IzqFadingObject {
  QV_CLASS(TzqRibbonTabsAreaButtonViewInfo, TcxIUnknownObject)
 public:
  explicit TzqRibbonTabsAreaButtonViewInfo(TzqRibbonTabsAreaButtonsViewInfo* AOwner) : FOwner(AOwner) {}
  // A button leaves the fader when it goes.
  ~TzqRibbonTabsAreaButtonViewInfo() override;
  TzqRibbonTabsAreaButtonsViewInfo* Owner() const { return FOwner; }
  TzqCustomRibbon* Ribbon() const;
  const TRect& Bounds() const { return FBounds; }
  void SetBounds(const TRect& Value) { FBounds = Value; }
  bool Enabled() { return GetEnabled(); }
  // Hot while the keyboard has the button selected.
  TcxButtonState State() const;
  // The button's helper in the ribbon's keyboard navigation, made on first use.
  IzqBarAccessibilityHelper* AccessibilityHelper();
  virtual TzqBarAccessibilityHelper* CreateAccessibilityHelper();
  virtual TzqRibbonHitTest GetHitTest() = 0;
  virtual void Click() = 0;
  virtual void UpdateState();
  void Invalidate();
  void Draw(TcxCanvas* ACanvas);
  // Hot and normal fade while the ribbon's fading is usable.
  bool CanFade() override;
  void RedrawFadingElement() override { Invalidate(); }
  void PrepareFadingImages(TcxBitmap*& AFadeOutImage, TcxBitmap*& AFadeInImage) override;
  virtual void DrawButton(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState) = 0;
  virtual void DrawGlyph(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState) = 0;

 protected:
  virtual bool GetEnabled();
  void SetState(TcxButtonState Value);

 private:
  TRect FBounds;
  TzqRibbonTabsAreaButtonsViewInfo* FOwner;
  TcxButtonState FState = TcxButtonState(1);  // cxbsNormal
  // A layout hands a button's look on to its successor.
  friend class TzqRibbonTabsAreaButtonsViewInfo;
  IzqBarAccessibilityHelper* FAccessibilityHelper = nullptr;
};

class TzqRibbonTabsAreaMinimizeButtonViewInfo : public TzqRibbonTabsAreaButtonViewInfo {
  QV_CLASS(TzqRibbonTabsAreaMinimizeButtonViewInfo, TzqRibbonTabsAreaButtonViewInfo)
 public:
  using TzqRibbonTabsAreaButtonViewInfo::TzqRibbonTabsAreaButtonViewInfo;
  TzqRibbonHitTest GetHitTest() override { return rhtMinimizeButton; }
  void Click() override;
  void DrawButton(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState) override;
  void DrawGlyph(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState) override;
};

class TzqRibbonTabsAreaHelpButtonViewInfo : public TzqRibbonTabsAreaButtonViewInfo {
  QV_CLASS(TzqRibbonTabsAreaHelpButtonViewInfo, TzqRibbonTabsAreaButtonViewInfo)
 public:
  using TzqRibbonTabsAreaButtonViewInfo::TzqRibbonTabsAreaButtonViewInfo;
  TzqRibbonHitTest GetHitTest() override { return rhtHelpButton; }
  void Click() override;
  void DrawButton(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState) override;
  void DrawGlyph(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState) override;

 protected:
  bool GetEnabled() override { return true; }
};

class TzqRibbonTabsAreaMDIButtonViewInfo : public TzqRibbonTabsAreaButtonViewInfo {
  QV_CLASS(TzqRibbonTabsAreaMDIButtonViewInfo, TzqRibbonTabsAreaButtonViewInfo)
 public:
  TzqRibbonTabsAreaMDIButtonViewInfo(TzqRibbonTabsAreaButtonsViewInfo* AOwner, TzqBarMDIButton AButtonType)
      : TzqRibbonTabsAreaButtonViewInfo(AOwner), FButtonType(AButtonType) {}
  TzqBarMDIButton ButtonType() const { return FButtonType; }
  TzqRibbonHitTest GetHitTest() override;
  void Click() override;
  void DrawButton(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState) override;
  void DrawGlyph(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState) override;

 protected:
  bool GetEnabled() override;

 private:
  TzqBarMDIButton FButtonType;
};

class TzqRibbonTabsAreaButtonsViewInfo : public TzqRibbonCustomViewInfoList {
  QV_CLASS(TzqRibbonTabsAreaButtonsViewInfo, TzqRibbonCustomViewInfoList)
 public:
  using TzqRibbonCustomViewInfoList::TzqRibbonCustomViewInfoList;
  TzqRibbonTabsAreaButtonViewInfo* GetItem(Integer Index) const {
    return static_cast<TzqRibbonTabsAreaButtonViewInfo*>(Item(Index));
  }
  void Calculate(const TRect& ABounds) override;
  bool GetHitInfo(TzqRibbonHitInfo& AHitInfo, Integer X, Integer Y) override;
  TzqRibbonTabsAreaButtonViewInfo* HotButton() const { return FHotButton; }
  void SetHotButton(TzqRibbonTabsAreaButtonViewInfo* Value);
  TzqRibbonTabsAreaButtonViewInfo* PressedButton() const { return FPressedButton; }
  // The button the keyboard has selected; nil for none.
  TzqRibbonTabsAreaButtonViewInfo* SelectedButton() const;
  void SetPressedButton(TzqRibbonTabsAreaButtonViewInfo* Value);
  void Draw(TcxCanvas* ACanvas) {
    for (Integer i = 0; i < Count(); ++i) GetItem(i)->Draw(ACanvas);
  }

 protected:
  virtual void CreateButtons();

 private:
  void UpdateButtonStates();
  TzqRibbonTabsAreaButtonViewInfo* FHotButton = nullptr;
  TzqRibbonTabsAreaButtonViewInfo* FPressedButton = nullptr;
};

// Makes the view info of one shown tab.
using TzqRibbonTabViewInfoFactory = TzqRibbonTabViewInfo* (*)(TzqRibbonTab* ATab);

// The layout of one ribbon: every rectangle it shows, its hit tests and the
// height it takes.
class TzqRibbonPainter;
class TzqRibbonViewInfo : public TzqRibbonPart {
  QV_CLASS(TzqRibbonViewInfo, TzqRibbonPart)
 public:
  explicit TzqRibbonViewInfo(TzqCustomRibbon* ARibbon);
  ~TzqRibbonViewInfo() override;
  virtual void Calculate();
  Integer CalculateCount() const { return FCalculateCount; }
  bool Calculating() const { return FCalculating; }

  TzqRibbonApplicationButtonViewInfo* ApplicationButtonViewInfo() const { return FApplicationButtonViewInfo.get(); }
  TzqRibbonContextsViewInfo* ContextsViewInfo() const { return FContextsViewInfo.get(); }
  TzqRibbonGroupsDockControlSiteViewInfo* GroupsDockControlSiteViewInfo() const;
  // The ribbon form's caption, nil without one; not owned.
  IzqRibbonFormCaptionInfo* FormCaptionInfo() const { return FFormCaptionInfo; }
  void SetFormCaptionInfo(IzqRibbonFormCaptionInfo* Value) { FFormCaptionInfo = Value; }
  // The caption was placed in the free space left of the context headers.
  bool FormCaptionTheLeftOfContext() const { return FFormCaptionTheLeftOfContext; }
  // New regions the caller deletes; nil when there is nothing to cover.
  HRGN CreateApplicationButtonRegion();
  HRGN CreateContextsRegion();
  TRect GetSysMenuIconBounds() const;
  TzqRibbonTabsAreaButtonsViewInfo* TabsAreaButtonsViewInfo() const { return FTabsAreaButtonsViewInfo.get(); }
  TzqRibbonTabsViewInfo* TabsViewInfo() const { return FTabsViewInfo.get(); }
  const TRect& Bounds() const { return FBounds; }
  const TRect& FormCaptionBounds() const { return FFormCaptionBounds; }
  const TRect& GroupsDockControlSiteBounds() const { return FGroupsDockControlSiteBounds; }
  const TRect& TabGroupsDockControlBounds() const { return FTabGroupsDockControlBounds; }
  const TRect& QuickAccessToolbarBounds() const { return FQuickAccessToolbarBounds; }
  TRect TabsBounds() { return GetTabsBounds(); }
  bool DrawEmptyRibbon() const { return FDrawEmptyRibbon; }
  bool SupportNonClientDrawing() const { return FSupportNonClientDrawing; }
  bool UseGlass() const { return FUseGlass; }
  bool HasActiveContextTab() const;
  TzqRibbonPainter* Painter() const;
  bool IsFormCaptionActive() const;
  bool CanDrawDefaultFormIcon() const;

  void GetHitInfo(Integer X, Integer Y, TzqRibbonHitInfo& AHitInfo);
  void Paint(TcxCanvas* ACanvas);
  Integer AdjustCaptionFontSize(Integer ASize);
  TColor GetDocumentNameTextColor(bool AIsActive);
  TFont* GetFormCaptionFont(bool AIsActive);
  String GetFormCaptionText();
  // The form's text, after " - " when a document name is set.
  virtual String GetFormCaption() const;
  virtual String GetDocumentName() const;
  virtual TRect GetCaptionAreaBounds() const;
  // The class of the tab view infos the tab row is made of.
  virtual TzqRibbonTabViewInfoFactory GetTabViewInfoClass() const;
  // The QAT dock control shows exactly when the QAT does, at its place.
  void UpdateQATDockControl();

  bool IsTabsVisible(bool AIgnoreHidden = false) const;
  bool IsBarManagerReady(bool AIgnoreHidden = false) const;
  bool IsTabGroupsVisible(bool AIgnoreHidden = false) const;
  // The groups show under the tabs, not only in the minimized ribbon's popup.
  bool AreTabGroupsInPlace() const;
  bool IsQATVisible(bool AIgnoreHidden = false) const;
  bool IsQATBelowRibbon() const;
  bool IsQATAtNonClientArea(bool AIgnoreHidden = false) const;
  bool IsQATOnGlass() const { return FUseGlass && IsQATAtNonClientArea(); }
  bool IsApplicationButtonNearQAT(bool AIgnoreHidden = false) const;
  bool IsContextsVisible() const;
  bool IsTabsAreaOnGlass() const;
  bool HasTopFrameAreaSeparator() const;
  bool NeedsAutoHide() const;
  bool IsHelpButtonVisible() const;
  bool HasMDIButtons() const;
  // The restore button always; minimize and close unless the active child's
  // system menu shows their command with any of AFlags.
  bool IsMDIButtonEnabled(TzqBarMDIButton AButton, UINT AFlags) const;
  Integer GetContextCaptionWidth(const String& AText) const;
  TzqRibbonTab* GetTabAtPos(Integer X, Integer Y);

  Integer GetTabsHeight() const;
  Integer GetScrollButtonWidth() const;
  Integer GetTabsTopOffset() const;
  virtual Integer GetNonClientAreaHeight() const;
  virtual Integer GetRibbonHeight();
  // The groups' own height; the groups windows refine it once they are laid out.
  virtual Integer GetGroupsHeight() const;
  virtual Integer GetTabGroupsHeight(bool AForce = false) const;
  virtual TRect GetTabGroupsContentOffsets() const;
  virtual TRect GetTabsRowBounds() const;
  virtual TRect GetTabsBounds() const;
  virtual TRect GetRibbonBounds() const;
  virtual TSize GetQATBarControlSize() const;
  virtual TRect GetQATContentOffsets() const;
  virtual Integer GetQATAvailableWidth() const;
  virtual TRect GetQATDockControlBounds() const;

 protected:
  virtual void CalculateContexts();
  virtual void CalculateQuickAccessToolbar();
  virtual void CalculateFormCaption();
  virtual void CalculateTabGroups();
  virtual void CalculateTabs();
  virtual void CalculateTabsAreaButtons();
  virtual TRect GetGroupsDockControlSiteBounds() const;
  virtual TRect GetTabGroupsDockControlBounds() const;
  // Moves the groups site to its rectangle, an empty one while the groups are hidden.
  void UpdateGroupsDockControlSite();
  virtual TRect GetQATBounds() const;
  virtual Integer GetQATLeft() const;
  virtual Integer GetQATTop() const;
  virtual Integer GetQATWidth() const;
  virtual Integer GetQATHeight() const;
  Integer GetQATOverrideWidth() const;
  virtual TRect GetFormCaptionBounds();
  virtual TRect PlaceFormCaptionBesideContexts(const TRect& R, const TRect& C, Integer W);

 private:
  // Runs again once when the ribbon hides or shows itself.
  void DoCalculate();
  void UpdateNonClientDrawing();
  TzqCustomRibbonSkin* Skin() const;

  std::unique_ptr<TzqRibbonApplicationButtonViewInfo> FApplicationButtonViewInfo;
  TRect FBounds;
  Integer FCalculateCount = 0;
  bool FCalculating = false;
  std::unique_ptr<TzqRibbonContextsViewInfo> FContextsViewInfo;
  bool FDrawEmptyRibbon = false;
  TRect FFormCaptionBounds;
  IzqRibbonFormCaptionInfo* FFormCaptionInfo = nullptr;
  bool FFormCaptionTheLeftOfContext = false;
  TRect FGroupsDockControlSiteBounds;
  TSize FQATBarControlSize{0, 0};
  TRect FQuickAccessToolbarBounds;
  bool FSupportNonClientDrawing = false;
  TRect FTabGroupsDockControlBounds;
  std::unique_ptr<TzqRibbonTabsAreaButtonsViewInfo> FTabsAreaButtonsViewInfo;
  std::unique_ptr<TzqRibbonTabsViewInfo> FTabsViewInfo;
  bool FUseGlass = false;
};
class TcxCanvas;
// Draws the ribbon's parts through its skin.
class TzqRibbonPainter : public TzqRibbonPart {
  QV_CLASS(TzqRibbonPainter, TzqRibbonPart)
 public:
  using TzqRibbonPart::TzqRibbonPart;
  virtual TRect GetApplicationButtonIconOffset();
  virtual TRect GetApplicationButtonOffset();
  virtual TSize GetApplicationButtonSize();
  virtual void DrawApplicationButton(TcxCanvas* ACanvas, const TRect& ABounds, TzqApplicationButtonState AState);
  virtual void DrawApplicationButtonGlyph(TcxCanvas* ACanvas, const TRect& ABounds, TBitmap* AGlyph);
  virtual void DrawBackground(TcxCanvas* ACanvas, const TRect& ABounds);
  virtual void DrawGroupsArea(TcxCanvas* ACanvas, const TRect& ABounds, bool AIsAllowContextPaint = true,
                              bool AIsInPopup = false);
  virtual void DrawContextGroupsArea(TcxCanvas* ACanvas, const TRect& ABounds, bool AIsQATAtBottom, bool AIsInPopup);
  virtual void DrawRibbonTopFrameAreaSeparator(TcxCanvas* ACanvas);
  virtual void DrawQuickAccessToolbar(TcxCanvas* ACanvas, const TRect& ABounds, bool AIsActive);
  virtual void DrawTabAreaBackground(TcxCanvas* ACanvas, const TRect& ABounds);
  virtual void DrawTabScrollButton(TcxCanvas* ACanvas, const TRect& ABounds, bool ALeft, bool APressed, bool AHot);
  virtual void DrawTabScrollButtonGlyph(TcxCanvas* ACanvas, const TRect& ABounds, bool ALeft);
  virtual void DrawHelpButton(TcxCanvas* ACanvas, const TRect& ABounds, TcxButtonState AState);
  virtual void DrawHelpButtonGlyph(TcxCanvas* ACanvas, const TRect& ABounds, TcxButtonState AState);
  virtual void DrawMDIButton(TcxCanvas* ACanvas, const TRect& ABounds, TzqBarMDIButton AButton, TcxButtonState AState);
  virtual void DrawMDIButtonGlyph(TcxCanvas* ACanvas, const TRect& ABounds, TzqBarMDIButton AButton,
                                  TcxButtonState AState);
  void DrawMinimizeButton(TcxCanvas* ACanvas, const TRect& ABounds, TcxButtonState AState, bool AMinimized);
  void DrawMinimizeButtonGlyph(TcxCanvas* ACanvas, const TRect& ABounds, TcxButtonState AState,
                               TzqRibbonMinimizeButtonGlyph AGlyph);
  void DrawEmptyRibbon(TcxCanvas* ACanvas);
  // Where a tab scroll button's arrow goes.
  static TRect GetTabScrollArrowBounds(const TRect& ABounds) {
    return {ABounds.Left + 2, ABounds.Top, ABounds.Right - 2, ABounds.Bottom - 4};
  }
  static TRect GetGroupsScrollArrowBounds(const TRect& ABounds) {
    return {ABounds.Left + 2, ABounds.Top, ABounds.Right - 2, ABounds.Bottom - 2};
  }

  virtual void DrawContextBackground(TcxCanvas* ACanvas, const TRect& ABounds, TColor AColor);
  virtual void DrawContextBackgroundGlass(TcxCanvas* ACanvas, const TRect& ABounds, TColor AColor);
  virtual void DrawGroupsScrollButton(TcxCanvas* ACanvas, const TRect& ABounds, bool ALeft, bool APressed, bool AHot);
  virtual void DrawGroupsScrollButtonArrow(TcxCanvas* ACanvas, const TRect& ABounds, bool ALeft);
  // The caption bar, painted by the ribbon form's caption into its non-client area.
  virtual void DrawRibbonFormCaption(TcxCanvas* ACanvas, const TRect& ABounds, const TzqRibbonFormData& AData);
  virtual void DrawRibbonFormCaptionFrameArea(TcxCanvas* ACanvas, const TRect& R, const TzqRibbonFormData& AData);
  virtual void DrawRibbonFormBorderIcon(TcxCanvas* ACanvas, const TRect& ABounds, TzqBorderDrawIcon AIcon,
                                        TzqBorderIconState AState);
  virtual void DrawRibbonFormBorders(TcxCanvas* ACanvas, const TRect& ABordersWidth, const TzqRibbonFormData& AData);
  // The document name in its own colour before the caption, centred, with an ellipsis.
  virtual void DrawRibbonFormCaptionText(TcxCanvas* ACanvas, const TRect& ABounds, const String& ADocumentName,
                                         const String& ACaption, const TzqRibbonFormData& AData);
  virtual void DrawRibbonGlassFormCaptionText(TcxCanvas* ACanvas, const TRect& ABounds, const String& ADocumentName,
                                              const String& ACaption, bool AIsActive);
  // The parent form's icon, else the application's; nothing without one.
  void DrawDefaultFormIcon(TcxCanvas* ACanvas, const TRect& ABounds);
  void DrawGlowingText(HDC DC, const String& AText, TFont* AFont, const TRect& R, TColor AColor, DWORD ADTFlags,
                       bool ACopyBackground);
  HICON GetFormIcon();
  bool IsFormZoomed() const;
  // The ribbon's skin and view info, which the drawing reads.
  TzqCustomRibbonSkin* ColorScheme() const;
  TzqRibbonViewInfo* ViewInfo() const;
  // The glass test of a form as its data tells it.
  static bool IsGlassForm(const TzqRibbonFormData& AData);

 protected:
  TzqCustomRibbonSkin* Skin() const;
};
// The groups' bar painter (zqRibbonBarPainter.h).
class TzqRibbonBarPainter;
// The ribbon's input controller (zqRibbonController.h).
class TzqRibbonController;

// ---- groups -----------------------------------------------------------------------------------

class TzqRibbonTabGroup : public TCollectionItem {
  QV_CLASS(TzqRibbonTabGroup, TCollectionItem)
 public:
  explicit TzqRibbonTabGroup(TCollection* Collection = nullptr);
  ~TzqRibbonTabGroup() override;
  void Assign(TPersistent* Source) override;

  TzqRibbonTabGroupAssignedValues AssignedValues() const { return FAssignedValues; }
  void SetAssignedValues(TzqRibbonTabGroupAssignedValues Value);
  bool CanCollapse() const { return FCanCollapse; }
  void SetCanCollapse(bool Value);
  // The assigned caption, else the toolbar's.
  String Caption() const;
  void SetCaption(const String& Value);
  TzqBar* ToolBar() const;
  // A group whose toolbar is cleared frees itself.
  void SetToolBar(TzqBar* Value);
  TzqRibbonTab* Tab() const;

  // Takes the toolbar out of this tab's dock: into another tab's dock that
  // shows it too, else out of every dock.
  void ReleaseToolbar();
  virtual void DockToolbar(TzqBar* AToolbar);
  void ResolveLoadedToolbar();
  // A toolbar freed while the tab goes is only forgotten.
  void ForgetToolbar() { FToolbar = nullptr; }
  // The group as an object of the designer's selection (zqRibbonDesignSelection.cpp).
  IzqBarSelectableItem* SelectionHelper();

  void DefineProperties(TFiler* Filer) override;

  Integer AssignedValuesInt() const { return Integer(FAssignedValues.Low64()); }
  void SetAssignedValuesInt(Integer Value);

 private:
  // The group's window and its quick access button show the new caption.
  void UpdateBarCaption();
  void ReadCaption(TReader* Reader);
  void WriteCaption(TWriter* Writer);
  void ReadToolbarName(TReader* Reader);
  void WriteToolbarName(TWriter* Writer);

  TzqRibbonTabGroupAssignedValues FAssignedValues;
  bool FCanCollapse = true;
  String FCaption;
  String FLoadedToolbarName;
  TzqBar* FToolbar = nullptr;
  std::unique_ptr<TzqCustomDesignSelectionHelper> FSelectionHelper;
};

class TzqRibbonTabGroups : public TCollection {
  QV_CLASS(TzqRibbonTabGroups, TCollection)
 public:
  explicit TzqRibbonTabGroups(TzqRibbonTab* ATab);
  // The groups release their toolbars while this is still their collection.
  ~TzqRibbonTabGroups() override { Clear(); }
  TzqRibbonTabGroup* Add() { return static_cast<TzqRibbonTabGroup*>(TCollection::Add()); }
  TzqRibbonTabGroup* Items(Integer Index) const { return static_cast<TzqRibbonTabGroup*>(TCollection::Items(Index)); }
  bool ContainsToolBar(TzqBar* AToolBar) const;
  TzqRibbonTab* Tab() const { return FTab; }
  TPersistent* GetOwner() override;

 protected:
  void Notify(TCollectionItem* Item, TCollectionNotification Action) override;
  void Update(TCollectionItem* Item) override;

 private:
  TzqRibbonTab* FTab;
};

// ---- tabs -------------------------------------------------------------------------------------

class TzqRibbonTab : public TcxComponentCollectionItem, public IzqFadingObject {
  QV_CLASS(TzqRibbonTab, TcxComponentCollectionItem)
 public:
  explicit TzqRibbonTab(TComponent* AOwner);
  ~TzqRibbonTab() override;
  void Assign(TPersistent* Source) override;

  bool Active();
  void SetActive(bool Value);
  const String& Caption() const { return FCaption; }
  void SetCaption(const String& Value);
  TzqRibbonContext* Context() const { return FContext; }
  void SetContext(TzqRibbonContext* Value);
  TzqRibbonTabGroups* Groups() const { return FGroups.get(); }
  void SetGroups(TzqRibbonTabGroups* Value);
  const String& KeyTip() const { return FKeyTip; }
  void SetKeyTip(const String& Value) { FKeyTip = Value; }
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);
  Integer VisibleIndex();

  TzqRibbonGroupsDockControl* DockControl() const { return FDockControl.get(); }
  TzqCustomRibbon* Ribbon() const { return FRibbon; }

  void AddToolBar(TzqBar* AToolBar);
  // The tab's helper in the ribbon's keyboard navigation, made on first use.
  IzqBarAccessibilityHelper* IAccessibilityHelper();
  virtual TzqBarAccessibilityHelper* NewAccessibilityHelper();
  // Its helper is the keyboard's selected object.
  bool IsKeyboardSelected() const;
  // Shown, and its header scrolled into view.
  void MakeVisible();
  // Its entry in the tabs row; nil while its header is not laid out.
  TzqRibbonTabViewInfo* GetViewInfo() const;
  // The header, then the groups area; nothing without a laid-out header.
  void Invalidate();
  // The header fades while the ribbon's fading is usable and it is laid out.
  bool CanFade() override;
  void RedrawFadingElement() override;
  void PrepareFadingImages(TcxBitmap*& AFadeOutImage, TcxBitmap*& AFadeInImage) override;
  bool IsShown() const;
  bool IsDestroying() const { return ComponentState().Contains(csDestroying); }
  bool IsLoading() const { return ComponentState().Contains(csLoading); }

  virtual void Activate();
  virtual void Deactivate();
  virtual TClass GetGroupClass();
  virtual void UpdateColorScheme();
  // Where the dock control lies in the groups site: its client area within the groups' offsets.
  virtual TRect GetDockControlBounds();
  // One scroll step of the groups, within the site less the groups' offsets.
  void ScrollGroups(bool ARight);
  void DockToolbars();
  void UpdateDockControl();
  void UpdateBarManager(TzqBarManager* AManager);
  void UpdateBarControlFonts();
  // The tab as an object of the designer's selection (zqRibbonDesignSelection.cpp).
  IzqBarSelectableItem* SelectionHelper();

  void DefineProperties(TFiler* Filer) override;
  // Joins the ribbon's tabs before its properties are read.
  void ReadState(TReader* Reader) override;
  void SetName(const String& NewName) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void Loaded() override;

  // Binding by the ribbon when the tab joins or leaves its collection.
  void BindRibbon(TzqCustomRibbon* ARibbon);
  void UnbindRibbon() { FRibbon = nullptr; }
  Integer FContextIndex = -1;
  Integer FLastIndex = -1;
  Integer FLoadedIndex = -1;
  // The context's index kept across an inherited form's update.
  Integer FSaveContextIndex = -1;

 protected:
  TcxComponentCollection* GetCollectionFromParent(TComponent* AParent) override;
  String GetDisplayName() override;

 private:
  friend class TzqRibbonTabCollection;
  void ReadIndex(TReader* Reader);
  void WriteIndex(TWriter* Writer);
  void ReadContextIndex(TReader* Reader);
  void WriteContextIndex(TWriter* Writer);

  String FCaption;
  TzqRibbonContext* FContext = nullptr;
  std::unique_ptr<TzqRibbonGroupsDockControl> FDockControl;
  std::unique_ptr<TzqRibbonTabGroups> FGroups;
  String FKeyTip;
  TzqCustomRibbon* FRibbon = nullptr;
  bool FVisible = true;
  std::unique_ptr<TzqCustomDesignSelectionHelper> FSelectionHelper;
  IzqBarAccessibilityHelper* FIAccessibilityHelper = nullptr;
};

class TzqRibbonTabCollection : public TcxComponentCollection {
  QV_CLASS(TzqRibbonTabCollection, TcxComponentCollection)
 public:
  explicit TzqRibbonTabCollection(TzqCustomRibbon* AOwner);
  ~TzqRibbonTabCollection() override;
  TzqRibbonTab* Add() { return static_cast<TzqRibbonTab*>(TcxComponentCollection::Add()); }
  TzqRibbonTab* Insert(Integer AIndex) { return static_cast<TzqRibbonTab*>(TcxComponentCollection::Insert(AIndex)); }
  TzqRibbonTab* Items(Integer AIndex) const {
    return static_cast<TzqRibbonTab*>(TcxComponentCollection::Items(AIndex));
  }
  bool ContainsToolBar(TzqBar* AToolBar) const;
  TzqCustomRibbon* Owner() const { return FOwner; }
  void UpdateBarManager(TzqBarManager* AManager);
  void RestoreLoadedOrder();
  void ResolveContexts();
  // Around an inherited form's update: the contexts are found again by index.
  void SaveContextIndexes();
  void RestoreContextIndexes();
  // AContext may be part-destroyed: only its identity is used.
  void RemoveContext(TCollectionItem* AContext);
  void NameItem(TzqRibbonTab* ATab) { SetItemName(ATab); }
  IzqBarAccessibilityHelper* IAccessibilityHelper();
  virtual TzqBarAccessibilityHelper* NewAccessibilityHelper();

 protected:
  void NotifyItem(TcxComponentCollectionItem* AItem, TcxComponentCollectionNotification AAction) override;
  void SetItemName(TcxComponentCollectionItem* AItem) override;
  void HandleChange(TcxComponentCollectionItem* AItem, TcxComponentCollectionNotification AAction) override;

 private:
  TzqCustomRibbon* FOwner;
  IzqBarAccessibilityHelper* FIAccessibilityHelper = nullptr;
};

// ---- contexts ---------------------------------------------------------------------------------

class TzqRibbonContext : public TCollectionItem {
  QV_CLASS(TzqRibbonContext, TCollectionItem)
 public:
  explicit TzqRibbonContext(TCollection* Collection = nullptr) : TCollectionItem(Collection) {}
  void Assign(TPersistent* Source) override;
  const String& Caption() const { return FCaption; }
  void SetCaption(const String& Value);
  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);
  Integer TabCount();
  void Activate(bool AActivateFirstTab = true);
  TzqRibbonTab* GetTab(Integer Index);
  TzqCustomRibbon* Ribbon() const;

 protected:
  String GetDisplayName() override;

 private:
  String FCaption;
  TColor FColor = 0xFFFFFF;
  bool FVisible = false;
};

class TzqRibbonContexts : public TCollection {
  QV_CLASS(TzqRibbonContexts, TCollection)
 public:
  explicit TzqRibbonContexts(TzqCustomRibbon* ARibbon);
  TzqRibbonContext* Add() { return static_cast<TzqRibbonContext*>(TCollection::Add()); }
  TzqRibbonContext* Items(Integer Index) const { return static_cast<TzqRibbonContext*>(TCollection::Items(Index)); }
  TzqRibbonContext* ActiveContext() const;
  TzqCustomRibbon* Ribbon() const { return FRibbon; }
  TPersistent* GetOwner() override;

 protected:
  void Notify(TCollectionItem* Item, TCollectionNotification Action) override;
  void Update(TCollectionItem* Item) override;

 private:
  TzqCustomRibbon* FRibbon;
};

// ---- fonts ------------------------------------------------------------------------------------

class TzqRibbonFonts : public TPersistent {
  QV_CLASS(TzqRibbonFonts, TPersistent)
 public:
  explicit TzqRibbonFonts(TzqCustomRibbon* ARibbon);
  ~TzqRibbonFonts() override;
  void Assign(TPersistent* Source) override;
  TPersistent* GetOwner() override;

  TFont* ApplicationButton() const { return GetFont(afApplicationButton); }
  void SetApplicationButton(TFont* Value) { SetFont(afApplicationButton, Value); }
  TFont* Group() const { return GetFont(afGroup); }
  void SetGroup(TFont* Value) { SetFont(afGroup, Value); }
  TFont* GroupHeader() const { return GetFont(afGroupHeader); }
  void SetGroupHeader(TFont* Value) { SetFont(afGroupHeader, Value); }
  TFont* TabHeader() const { return GetFont(afTabHeader); }
  void SetTabHeader(TFont* Value) { SetFont(afTabHeader, Value); }
  TzqRibbonAssignedFonts AssignedFonts() const { return FAssignedFonts; }
  void SetAssignedFonts(TzqRibbonAssignedFonts Value);
  Integer AssignedFontsInt() const { return Integer(FAssignedFonts.Low64()); }
  void SetAssignedFontsInt(Integer Value);
  TColor DocumentNameColor() const { return FDocumentNameColor; }
  void SetDocumentNameColor(TColor Value);
  TFont* CaptionFont() const { return FCaptionFont.get(); }
  TzqCustomRibbon* Ribbon() const { return FRibbon; }

  virtual TFont* GetApplicationButtonFont();
  virtual TFont* GetContextFont();
  virtual TFont* GetFormCaptionFont(bool AIsActive);
  virtual TFont* GetGroupFont();
  virtual TFont* GetGroupHeaderFont();
  TFont* GetTabHeaderFont(Integer AState, bool AIsContextTab);

  void UpdateFonts();

 private:
  TFont* GetFont(TzqRibbonAssignedFont AFont) const { return FFonts[size_t(AFont)].get(); }
  void SetFont(TzqRibbonAssignedFont AFont, TFont* Value);
  void FontChanged(TObject* Sender);
  void Refresh();
  TFont* Internal(TzqRibbonAssignedFont AFont);

  TzqRibbonAssignedFonts FAssignedFonts;
  std::unique_ptr<TFont> FCaptionFont;
  TColor FDocumentNameColor = 0x20000000;
  std::unique_ptr<TFont> FFonts[4];
  std::unique_ptr<TFont> FInternalCaptionFont;
  std::unique_ptr<TFont> FInternalFonts[4];
  bool FLocked = false;
  TzqCustomRibbon* FRibbon;
};

// ---- quick access toolbar and application button ----------------------------------------------

class TzqRibbonQuickAccessToolbar : public TPersistent {
  QV_CLASS(TzqRibbonQuickAccessToolbar, TPersistent)
 public:
  explicit TzqRibbonQuickAccessToolbar(TzqCustomRibbon* ARibbon);
  ~TzqRibbonQuickAccessToolbar() override;
  void Assign(TPersistent* Source) override;
  TPersistent* GetOwner() override;

  TzqQuickAccessToolbarPosition Position() const { return FPosition; }
  void SetPosition(TzqQuickAccessToolbarPosition Value);
  TzqBar* Toolbar() const { return FToolbar; }
  void SetToolbar(TzqBar* Value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);
  TzqRibbonQuickAccessDockControl* DockControl() const { return FDockControl.get(); }
  TzqCustomRibbon* Ribbon() const { return FRibbon; }

  virtual TzqRibbonQuickAccessDockControl* CreateDockControl();
  virtual TzqRibbonPopupMenuItems GetValidPopupMenuItems();
  // The ribbon's context commands after the entries already in ALinks.
  void AddContextMenuItems(TzqBarItemLinks* ALinks);
  virtual void UpdateColorScheme();
  void Changed();
  void ForgetToolbar() { FToolbar = nullptr; }
  // A group button on the quick access toolbar stands for AToolbar (False for nil).
  bool HasGroupButtonForToolbar(TzqBar* AToolbar);
  // The group button for AToolbar drops it (AReset) or repaints.
  void UpdateGroupButton(TzqBar* AToolbar, bool AReset);

 private:
  std::unique_ptr<TzqRibbonQuickAccessDockControl> FDockControl;
  TzqCustomRibbon* FRibbon;
  bool FVisible = true;
  TzqBar* FToolbar = nullptr;
  TzqQuickAccessToolbarPosition FPosition = qtpAboveRibbon;
};

class TzqRibbonApplicationButton : public TPersistent {
  QV_CLASS(TzqRibbonApplicationButton, TPersistent)
 public:
  explicit TzqRibbonApplicationButton(TzqCustomRibbon* ARibbon);
  ~TzqRibbonApplicationButton() override;
  void Assign(TPersistent* Source) override;
  TPersistent* GetOwner() override;

  TBitmap* Glyph() const { return FGlyph.get(); }
  void SetGlyph(TBitmap* Value);
  const String& KeyTip() const { return FKeyTip; }
  void SetKeyTip(const String& Value) { FKeyTip = Value; }
  TComponent* Menu() const { return FMenu; }
  // A component without IzqRibbonApplicationMenu is ignored.
  void SetMenu(TComponent* Value);
  TzqScreenTip* ScreenTip() const { return FScreenTip; }
  void SetScreenTip(TzqScreenTip* Value);
  bool StretchGlyph() const { return FStretchGlyph; }
  void SetStretchGlyph(bool Value);
  const String& Text() const { return FText; }
  void SetText(const String& Value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);
  TzqCustomRibbon* Ribbon() const { return FRibbon; }
  IzqRibbonApplicationMenu* IMenu() const { return dynamic_cast<IzqRibbonApplicationMenu*>(FMenu); }
  void Changed();
  IzqBarAccessibilityHelper* IAccessibilityHelper();
  virtual TzqBarAccessibilityHelper* NewAccessibilityHelper();
  // Its helper is the keyboard's selected object.
  bool IsKeyboardSelected() const;

 private:
  void GlyphChanged(TObject* Sender) { Changed(); }

  std::unique_ptr<TBitmap> FGlyph;
  String FKeyTip;
  TComponent* FMenu = nullptr;
  TzqCustomRibbon* FRibbon;
  TzqScreenTip* FScreenTip = nullptr;
  bool FStretchGlyph = true;
  String FText;
  bool FVisible = true;
  IzqBarAccessibilityHelper* FIAccessibilityHelper = nullptr;
};

// ---- the ribbon -------------------------------------------------------------------------------

using TzqRibbonEvent = TClosure<void(TzqCustomRibbon* Sender)>;
using TzqRibbonTabChangingEvent = TClosure<void(TzqCustomRibbon* Sender, TzqRibbonTab* ANewTab, bool& Allow)>;
using TzqRibbonApplicationMenuClickEvent = TClosure<void(TzqCustomRibbon* Sender, bool& AHandled)>;
using TzqRibbonTabGroupNotifyEvent =
    TClosure<void(TzqCustomRibbon* Sender, TzqRibbonTab* ATab, TzqRibbonTabGroup* AGroup)>;
using TzqRibbonHideMinimizedByClickEvent =
    TClosure<void(TzqCustomRibbon* Sender, HWND AWnd, TShiftState AShift, const TPoint& APos, bool& AAllowProcessing)>;
class TzqRibbonTabGroupsPopupWindow;

class TzqRibbonHostForm;

class TzqCustomRibbon : public TcxControl,
                        public IzqRibbonMouseWheelReceiver,
                        public IzqRibbonFormNonClientPainter,
                        public IzqRibbonFormNonClientPart,
                        public IzqRibbonFormNonClientDraw,
                        public IzqFormKeyPreviewListener,
                        public IzqBarAccessibleObject {
  QV_CLASS(TzqCustomRibbon, TcxControl)
 public:
  explicit TzqCustomRibbon(TComponent* AOwner) : TzqCustomRibbon(AOwner, StaticClass()) {}
  ~TzqCustomRibbon() override;

  void BeginUpdate();
  void EndUpdate();
  void EndUpdateWithoutChanges();
  Integer LockCount() const { return FLockCount; }
  // The single recalculation: nothing while update-locked.
  void Changed() override;
  bool IsUpdateLocked();

  void AddListener(IzqRibbonListener* AListener) { FListeners.push_back(AListener); }
  void RemoveListener(IzqRibbonListener* AListener);

  TzqRibbonTab* ActiveTab() const;
  void SetActiveTab(TzqRibbonTab* Value);
  TzqRibbonApplicationButton* ApplicationButton() const { return FApplicationButton.get(); }
  void SetApplicationButton(TzqRibbonApplicationButton* Value) { FApplicationButton->Assign(Value); }
  TzqBarManager* BarManager() const { return FBarManager; }
  void SetBarManager(TzqBarManager* Value);
  TzqCustomRibbonSkin* ColorScheme() const { return FColorScheme; }
  void SetColorScheme(TzqCustomRibbonSkin* Value);
  TcxEventHandlerCollection* ColorSchemeHandlers() const { return FColorSchemeHandlers.get(); }
  String ColorSchemeName() const;
  void SetColorSchemeName(const String& Value);
  TzqRibbonStyle Style() const;
  void SetStyle(TzqRibbonStyle Value);
  TzqRibbonContexts* Contexts() const { return FContexts.get(); }
  void SetContexts(TzqRibbonContexts* Value) { FContexts->Assign(Value); }
  TzqRibbonFonts* Fonts() const { return FFonts.get(); }
  void SetFonts(TzqRibbonFonts* Value) { FFonts->Assign(Value); }
  TzqRibbonQuickAccessToolbar* QuickAccessToolbar() const { return FQuickAccessToolbar.get(); }
  void SetQuickAccessToolbar(TzqRibbonQuickAccessToolbar* Value) { FQuickAccessToolbar->Assign(Value); }
  TzqRibbonTabCollection* Tabs() const { return FTabs.get(); }
  void SetTabs(TzqRibbonTabCollection* Value) { FTabs->Assign(Value); }
  TzqScreenTip* HelpButtonScreenTip() const { return FHelpButtonScreenTip; }
  void SetHelpButtonScreenTip(TzqScreenTip* Value);
  bool ShowTabGroups() const { return FShowTabGroups; }
  void SetShowTabGroups(bool Value);
  bool ShowTabHeaders() const { return FShowTabHeaders; }
  void SetShowTabHeaders(bool Value);
  bool EnableTabAero() const { return FEnableTabAero; }
  void SetEnableTabAero(bool Value);
  bool MinimizeOnTabDblClick() const { return FMinimizeOnTabDblClick; }
  void SetMinimizeOnTabDblClick(bool Value) { FMinimizeOnTabDblClick = Value; }
  TzqRibbonPopupMenuItems PopupMenuItems() const { return FPopupMenuItems; }
  // The quick access toolbar's mark and end cap follow the entries offered.
  void SetPopupMenuItems(TzqRibbonPopupMenuItems Value);
  const String& DocumentName() const { return FDocumentName; }
  void SetDocumentName(const String& Value);
  bool Hidden() const { return FHidden; }
  // The tab under the mouse.
  TzqRibbonTab* HighlightedTab() const { return FHighlightedTab; }
  void SetHighlightedTab(TzqRibbonTab* Value);
  TzqRibbonTab* GetTabAtPos(Integer X, Integer Y) { return FViewInfo->GetTabAtPos(X, Y); }
  // The view info flips it while laying out.
  void SetHidden(bool AValue) { FHidden = AValue; }
  // The ribbon takes the view info's height (its caption-only height while hidden).
  virtual void UpdateHeight();
  bool Fading() const { return FFading; }
  void SetFading(bool AValue);
  // Fading on, not update-locked, not designing, and the shared fader ready.
  bool IsFadingAvailable();
  // The height read from the form description.
  Integer LoadedHeight() const { return FLoadedHeight; }
  // Hides or shows the ribbon as its form's size asks, repainting the form.
  void CheckHide();
  TzqRibbonViewInfo* ViewInfo() const { return FViewInfo.get(); }
  TzqRibbonController* Controller() const { return FController.get(); }
  TzqRibbonBarPainter* GroupsPainter() const { return FGroupsPainter.get(); }
  TzqRibbonPainter* Painter() const { return FPainter.get(); }
  TzqRibbonGroupsDockControlSite* GroupsDockControlSite() const { return FGroupsDockControlSite; }
  // Every live fading helper of the ribbon; removing one ends its fade.
  void AddFadingHelper(TObject* AHelper);
  void RemoveFadingHelper(TObject* AHelper);
  // Raises EListError outside the list, as every indexed list does.
  TObject* GetFadingHelper(Integer AIndex) const;
  Integer FadingHelperCount() const { return Integer(FFadingHelperList.size()); }
  Integer TabCount() const;
  Integer VisibleTabCount() const;
  TzqRibbonTab* GetVisibleTab(Integer Index) const;
  bool ContainsToolBar(TzqBar* AToolBar) const;
  bool IsBarManagerAvailable() const;
  bool IsQuickAccessToolbarAvailable() const;
  bool AreGroupsVisible() const { return !FHidden && (FShowTabGroups || IsPopupGroupsMode()); }
  // The ribbon never takes the focus, nor a place in the form's tab order.
  bool CanFocus() override { return false; }
  bool MayFocus() override { return false; }
  TzqRibbonTab* FindVisibleTabFrom(TzqRibbonTab* ATab);
  bool ApplicationMenuPopup();
  void SetRedraw(bool AEnable);
  void NotifyColorSchemeHandlers();
  void UpdateColorScheme();
  void UpdateActiveTabDockControl();
  void SetDesignerModified() override;
  TzqRibbonInternalStates InternalState() const { return FInternalState; }
  bool IsDestroying() const { return ComponentState().Contains(csDestroying); }

  // The ribbon always sits at the top of the form that holds AParent.
  void SetParent(TWinControl* AParent) override;
  void Paint() override;
  // A new size lays the ribbon out again.
  void BoundsChanged() override;
  // The fonts that follow the control's font (or the manager's) take the new one, and the groups with them.
  void FontChanged() override;
  // The ribbon is always as high as its layout.
  bool CanResize(Integer& NewWidth, Integer& NewHeight) override;
  // A new ribbon renamed at design time names its first tab after itself.
  void SetName(const String& NewName) override;
  void GetChildren(TGetChildProc Proc, TComponent* Root) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void Loaded() override;
  void ReadState(TReader* Reader) override;
  // An inherited form's update re-reads the tabs' contexts by index.
  void Updating() override;
  void Updated() override;

  // A wheel turned over a shown, enabled ribbon with tab headers or groups
  // switches tabs (zqRibbonInput.cpp).
  bool CanProcessMouseWheel() override;
  bool IsApplicationMenuActive() const { return FInternalState.Contains(risAppMenuActive); }
  // The ribbon's context menu at the cursor: more commands, the toolbar's position, minimizing.
  virtual void ShowCustomizePopup();
  void InitCustomizePopup(TzqBarItemLinks* ALinks);
  // PopupMenuItems without the quick access toolbar's entries while it is not available.
  TzqRibbonPopupMenuItems GetValidPopupMenuItems();

  // ---- context menu and layout storage (zqRibbonContextMenu.cpp) ----
  // Fills ALinks with the entries of AItems (rpmiItems keeps the caller's own
  // entries in front); ABarControl is the bar control the menu was opened on.
  void PopulatePopupMenuItems(TzqBarItemLinks* ALinks, TzqRibbonPopupMenuItems AItems, const TNotifyEvent& AClick,
                              TObject* ABarControl = nullptr);
  // Runs the entry by its tag: 1 more commands, 2 position, 3 add or remove, 4 minimize.
  void PopupMenuItemClick(TObject* Sender);
  // A group button for AToolbar appended to the quick access toolbar; nil when it cannot stand for it.
  TzqRibbonQuickAccessGroupButton* AddQuickAccessGroupButton(TzqBar* AToolbar);
  // The ribbon's section of the bar manager's layout, without the base section.
  String GetLayoutSection();
  const TNotifyEvent& OnMoreCommandsExecute() const { return FOnMoreCommandsExecute; }
  void SetOnMoreCommandsExecute(const TNotifyEvent& Value) { FOnMoreCommandsExecute = Value; }
  // The links of the quick access toolbar hold ALink or the link it was copied from.
  bool QuickAccessToolbarContainsItemLink(TzqBarItemLink* ALink);
  void BarManagerReadIniFile(TObject* Sender, const void* AArgs);
  void BarManagerWriteIniFile(TObject* Sender, const void* AArgs);
  Integer PopupMenuInternalItemCount() const;
  // The application button's helper posts these after opening the menu by Enter, Space or Down (0x80CD) or by its key
  // tip (0x80CE).
  static constexpr UINT CM_APPMENUOPENEDBYKEYBOARD = 0x80CD;
  static constexpr UINT CM_APPMENUOPENEDBYKEYTIP = 0x80CE;

  // ---- the form's caption and frame (form/zqRibbonFormFrame.cpp) ----
  bool SupportNonClientDrawing() const { return FSupportNonClientDrawing; }
  // Switches the ribbon between drawing its form's caption and its client area only.
  void SetSupportNonClientDrawing(bool Value);
  TzqRibbonFormCaptionHelper* FormCaptionHelper() const { return FFormCaptionHelper.get(); }
  // The owner when it is a ribbon form that is not going away.
  TzqRibbonHostForm* GetRibbonForm() const;
  Integer CalculatedFormCaptionHeight() const { return FCalculatedFormCaptionHeight; }
  // The ribbon form's frame painted again, when the ribbon draws it.
  void RedrawFormFrame();
  // The form keeps its active control (AStore) or forgets it while a popup has the focus.
  void SetFormActiveControlForPopup(bool AStore);
  // The minimized ribbon's groups popup shows.
  virtual bool IsMinimizedPopupShowing() const { return IsPopupGroupsMode(); }
  void DrawRibbonFormCaption(TcxCanvas* ACanvas, const TRect& ABounds, const TzqRibbonFormData& AData,
                             const String& ACaption) override;
  void DrawRibbonFormBorders(TcxCanvas* ACanvas, const TzqRibbonFormData& AData, const TRect& ABordersWidth) override;
  void DrawRibbonFormBorderIcon(TcxCanvas* ACanvas, const TRect& R, TzqBorderDrawIcon AIcon,
                                TzqBorderIconState AState) override;
  bool IsApplicationMenuDropped() override { return FInternalState.Contains(risAppMenuActive); }
  HRGN GetApplicationButtonRegion() override;
  HRGN GetContextsRegion() override;
  Integer GetCaptionAreaExtention() override;
  Integer GetCaptionHeight() override;
  TColor GetWindowColor() override;
  HRGN GetCaptionExtensionRegion() override;
  Integer GetRibbonLoadedHeight() override { return FLoadedHeight; }
  TRect GetQuickAccessToolbarBounds() override;
  TCaption GetTaskbarCaption() override;
  TRect GetWindowBordersWidth() override;
  bool HasStatusBar() override;
  void CaptionChanged() override;
  void RibbonFormResized() override;
  void UpdateNonClientArea() override;
  void AddNonClientPainter(TObject* AObject) override;
  void RemoveNonClientPainter(TObject* AObject) override;
  void FormKeyDown(Word& Key, TShiftState Shift) override;

  TzqRibbonApplicationMenuClickEvent OnApplicationMenuClick;
  TzqRibbonEvent OnHelpButtonClick;
  TzqRibbonEvent OnMinimizedChanged;
  TzqRibbonEvent OnTabChanged;
  TzqRibbonTabChangingEvent OnTabChanging;
  TzqRibbonTabGroupNotifyEvent OnTabGroupCollapsed;
  TzqRibbonTabGroupNotifyEvent OnTabGroupExpanded;
  TzqRibbonHideMinimizedByClickEvent OnHideMinimizedByClick;

  // ---- the groups of a minimized ribbon (zqRibbonTabGroupsPopup.cpp) ----
  // The minimized ribbon shows the active tab's groups in a popup below the tabs.
  void ShowTabGroupsPopupWindow();
  void CloseTabGroupsPopupWindow();
  bool IsPopupGroupsMode() const;
  TzqRibbonTabGroupsPopupWindow* TabGroupsPopupWindow() const { return FTabGroupsPopupWindow.get(); }
  virtual bool DoHideMinimizedByClick(HWND AWnd, TShiftState AShift, const TPoint& APos);
  // The help button's click: OnHelpButtonClick.
  virtual void DoHelpButtonClick();
  // "More Commands...": OnMoreCommandsExecute, else the manager's customization dialog.
  virtual void DoMoreCommandsExecute();
  virtual void DoTabGroupCollapsed(TzqRibbonTab* ATab, TzqRibbonTabGroup* AGroup);
  virtual void DoTabGroupExpanded(TzqRibbonTab* ATab, TzqRibbonTabGroup* AGroup);

  // ---- keyboard navigation and key tips (zqRibbonAccessibility.cpp) ----
  IzqBarAccessibilityHelper* IAccessibilityHelper();
  IzqBarAccessibilityHelper* GetAccessibilityHelper() override { return IAccessibilityHelper(); }
  virtual TzqBarAccessibilityHelper* NewAccessibilityHelper();
  IzqBarAccessibilityHelper* GetApplicationButtonAccessibilityHelper();
  IzqBarAccessibilityHelper* GetTabsAccessibilityHelper();
  // Nil while the quick access toolbar has no bar window.
  IzqBarAccessibilityHelper* GetQuickAccessToolbarAccessibilityHelper();
  // The selectable tabs, tab-row buttons and application button, in the order Left and Right go.
  void UpdateHorizontalNavigationList();
  // The next (andRight) or previous entry after AHelper, going round; nil when AHelper is not listed.
  IzqBarAccessibilityHelper* GetNextHorizontalNavigationObject(IzqBarAccessibilityHelper* AHelper,
                                                               TcxAccessibilityNavigationDirection ADirection);

  // Called by the tab collection.
  void TabAdded(TzqRibbonTab* ATab);
  void TabRemoved(TzqRibbonTab* ATab);
  bool FLockModified = false;

 protected:
  // The owner checks name AClass, the class being made: a descendant passes
  // its own (its class is not known yet while the base is built).
  TzqCustomRibbon(TComponent* AOwner, TClass AClass);
  virtual TzqRibbonApplicationButton* CreateApplicationButton();
  virtual TzqRibbonController* CreateController();
  virtual TzqRibbonPainter* CreatePainter();
  virtual TzqRibbonQuickAccessToolbar* CreateQuickAccessToolbar();
  virtual TzqRibbonBarPainter* CreateGroupsPainter();
  virtual TzqRibbonViewInfo* CreateViewInfo();
  virtual void DoMinimizedChanged();
  virtual bool DoTabChanging(TzqRibbonTab* ANewTab);
  virtual void DoTabChanged();
  // No redraw class styles: the ribbon repaints what changed itself.
  void CreateParams(TCreateParams& Params) override;
  // Nothing while loading or going; buffered, one copy to the screen.
  void WMPaint(TMessage& Message) override;
  // ---- input, passed to the controller (zqRibbonInput.cpp) ----
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void DoMouseLeave(TControl* AControl) override;
  void CancelMouseOperations() override;
  bool DoMouseWheel(TShiftState Shift, Integer WheelDelta, const TPoint& MousePos) override;
  bool HasScrollBars() override { return false; }
  bool GetDesignHitTest(Integer X, Integer Y, TShiftState Shift) override;
  void DoContextPopup(const TPoint& MousePos, bool& Handled) override;
  void KeyDown(WORD& Key, TShiftState Shift) override;
  void KeyUp(WORD& Key, TShiftState Shift) override;
  void KeyPress(Char& Key) override;
  void CreateWnd() override;
  void WndProc(TMessage& Message) override;

 public:
  virtual TClass GetTabClass();

 protected:
  virtual TzqRibbonFormCaptionHelper* CreateFormCaptionHelper();
  void CreateFormCaptionInfo();
  void CMVisibleChanged(TMessage& Message) override;

 public:
 private:
  void BarManagerSystemFontChanged(TObject* Sender, const void* AArgs);
  void FullSkinRefresh();
  void SelectDefaultSkin();

  TzqRibbonTab* FActiveTab = nullptr;
  std::unique_ptr<TzqRibbonApplicationButton> FApplicationButton;
  TzqBarManager* FBarManager = nullptr;
  // The bound manager is being freed: only its address is still good.
  bool FBarManagerFreed = false;
  TzqCustomRibbonSkin* FColorScheme = nullptr;
  std::unique_ptr<TcxEventHandlerCollection> FColorSchemeHandlers;
  std::unique_ptr<TzqRibbonContexts> FContexts;
  std::unique_ptr<TzqRibbonController> FController;
  String FDocumentName;
  bool FEnableTabAero = true;
  bool FFading = false;
  std::vector<TObject*> FFadingHelperList;
  std::unique_ptr<TzqRibbonFonts> FFonts;
  TzqRibbonGroupsDockControlSite* FGroupsDockControlSite = nullptr;
  std::unique_ptr<TzqRibbonBarPainter> FGroupsPainter;
  TzqScreenTip* FHelpButtonScreenTip = nullptr;
  bool FHidden = false;
  TzqRibbonTab* FHighlightedTab = nullptr;
  Integer FLoadedHeight = 0;
  TzqRibbonInternalStates FInternalState;
  std::vector<IzqRibbonListener*> FListeners;
  TzqRibbonTab* FLoadedActiveTab = nullptr;
  Integer FLockCount = 0;
  bool FMinimizeOnTabDblClick = true;
  std::unique_ptr<TzqRibbonPainter> FPainter;
  TzqRibbonPopupMenuItems FPopupMenuItems{rpmiItems, rpmiMoreCommands, rpmiQATPosition, rpmiQATAddRemoveItem,
                                          rpmiMinimizeRibbon};
  std::unique_ptr<TzqRibbonQuickAccessToolbar> FQuickAccessToolbar;
  bool FShowTabGroups = true;
  bool FShowTabHeaders = true;
  std::unique_ptr<TzqRibbonTabCollection> FTabs;
  bool FTabsLoaded = false;
  std::unique_ptr<TzqRibbonViewInfo> FViewInfo;
  std::unique_ptr<TzqRibbonTabGroupsPopupWindow> FTabGroupsPopupWindow;

  // The form's caption and frame.
  void BarManagerMDIStateChanged(TObject* Sender, const void* AArgs);
  void PaintFormCaption();
  void RefreshFormBinding();
  void CalculateFormCaptionHeight();
  TObject* FindStatusBarPainter();
  void DrawStatusBarFrameParts(TcxCanvas* ACanvas, const TzqRibbonFormData& AData);
  Integer FCalculatedFormCaptionHeight = 0;
  std::unique_ptr<TzqRibbonFormCaptionHelper> FFormCaptionHelper;
  TNotifyEvent FOnMoreCommandsExecute;
  // The entries of the last context menu, freed when the next one is filled.
  std::unique_ptr<TComponentList> FPopupInternalItems;
  // What the layout and the painter read of the form's caption.
  std::unique_ptr<IzqRibbonFormCaptionInfo> FFormCaptionInfo;
  bool FLockedCancelHint = false;
  std::vector<TObject*> FRibbonFormNonClientPainters;
  bool FSupportNonClientDrawing = false;
  IzqBarAccessibilityHelper* FIAccessibilityHelper = nullptr;
  // Each entry holds a reference: a helper whose owner went stays answerable.
  std::vector<TzqBarAccessibilityHelper*> FHorizontalNavigationList;
  void ClearHorizontalNavigationList();
};

// ---- shared routines --------------------------------------------------------------------------

namespace zqRibbon {
// AText drawn through the visual-styles text call into a 32-bit bitmap and
// copied into R, so that it looks right on glass; a glow when AGlowSize > 0.
void DrawTextOnGlass(HDC DC, const String& AText, TFont* AFont, const TRect& R, TColor AColor, DWORD ADTFlags,
                     Integer AGlowSize, bool ACopyBackground);
// AOwner owns a component of AClass or of a class derived from it.
bool HasComponentOfClass(TComponent* AParent, TClass AClass);
// The owner checks of a ribbon or ribbon status bar; a nil owner becomes the
// application's main form when there is one.
void CheckOwnerForm(TComponent*& AOwner, TClass AClass);
void FillRectAndExcludeClip(HDC DC, const TRect& R, TColor AColor, bool AExclude);
void GetMonitorWorkArea(HWND AWnd, TRect& R);
// Hidden during the move (unless loading), its visibility restored after,
// also when docking fails.
void MoveBarToDockControl(TzqBar* ABar, TzqDockControl* ADockControl);
void UndockBar(TzqBar* ABar);
TCustomForm* GetOwnerForm(TComponent* AComponent);
TzqCustomRibbon* FindRibbonOfComponent(TComponent* AComponent);
TzqCustomRibbon* FindRibbonOfWindow(HWND AWnd);
}  // namespace zqRibbon
