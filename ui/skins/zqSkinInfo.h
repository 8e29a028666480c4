/*
 * Caches what painters need from a skin, so that drawing reads plain fields instead of searching
 * by name. TzqSkinInfo inherits the field block, which makes every resolved part a direct member
 * of the info object. A lookup starts at a named group, goes on to an element inside it and from
 * there to colours and properties; the results are kept as borrowed pointers or as copied values.
 * Scroll-bar parts stay outside the block as small owned objects that pair an element with an
 * image index. The skin can be replaced through SetSkin or report a change through SkinChanged, so
 * a pointer read earlier has to be read again after either.
 */
#pragma once
// The parts of one skin that painters use, looked up by name once per skin
// change and kept in fields. A required part the skin lacks is added to it
// as a visible placeholder (a red cross) so that painting never meets a nil
// element where it needs one. Main thread only.

#include <memory>

#include "ui/foundation/cxClasses.h"
#include "ui/skins/cxLookAndFeelPainters.h"
#include "ui/skins/zqSkinsCore.h"

// The order matters because the values index the second dimension of FormIcons: sfiMenu is 0 and
// sfiClose is 5, which gives six slots. A new icon goes before sfiClose; placed after it, its
// index would lie beyond the end of the array.
enum TzqSkinFormIcon { sfiMenu, sfiHelp, sfiMinimize, sfiMaximize, sfiRestore, sfiClose };

// One scroll-bar part: its element and the image index it draws with.
class TzqSkinScrollInfo : public TObject {
  QV_CLASS(TzqSkinScrollInfo, TObject)
 public:
  // The element is only borrowed and may be nil, in which case Draw has nothing to paint and
  // reports false.
  TzqSkinScrollInfo(TzqSkinElement* AElement, Integer AImageIndex) : FElement(AElement), FImageIndex(AImageIndex) {}
  // True when there is an element to draw.
  bool Draw(HDC DC, const TRect& R, Integer AImageIndex, TzqSkinElementState AState);
  // Draws with the image index given at construction. The longer overload takes another index for
  // that one call and is the one that does the work, so both return the same kind of result.
  bool Draw(HDC DC, const TRect& R, TzqSkinElementState AState) { return Draw(DC, R, FImageIndex, AState); }
  TzqSkinElement* Element() const { return FElement; }
  Integer ImageIndex() const { return FImageIndex; }

 private:
  // Belongs to the skin, not to this object. Once the skin frees the element, this pointer
  // dangles, so the info object must not outlive it in use.
  TzqSkinElement* FElement;
  Integer FImageIndex;
};

// The resolved parts, cleared to these values whenever the skin info has no
// skin. Pointers refer into the skin and are not owned. Where two entries
// are indexed by orientation, 0 is vertical and 1 horizontal; form entries
// are indexed 0 for a tool window, 1 for a normal one.
struct TzqSkinInfoFields {
  // In these lists the star belongs to the single name, so a new entry needs its own star and its
  // own nullptr. Groups are found before the elements they contain, because GetElementByName takes
  // the group as its first argument.
  TzqSkinControlGroup *Group_Bars = nullptr, *Group_Common = nullptr, *Group_Docking = nullptr,
                      *Group_Editors = nullptr, *Group_Ribbon = nullptr, *Group_Form = nullptr, *Group_Grid = nullptr,
                      *Group_Tabs = nullptr, *Group_Scheduler = nullptr, *Group_VGrid = nullptr,
                      *Group_NavBar = nullptr, *Group_NavPane = nullptr, *Group_PrintingSystem = nullptr;

  // Bars
  TzqSkinElement *Bar = nullptr, *BarCustomize = nullptr, *BarCustomizeVertical = nullptr, *BarDrag = nullptr,
                 *BarDragVertical = nullptr, *BarMDIButtonClose = nullptr, *BarMDIButtonMinimize = nullptr,
                 *BarMDIButtonRestore = nullptr, *BarSeparator = nullptr, *BarVertical = nullptr,
                 *BarVerticalSeparator = nullptr, *Dock = nullptr, *FloatingBar = nullptr, *ItemSeparator = nullptr,
                 *LinkBorderPainter = nullptr, *LinkSelected = nullptr, *MainMenu = nullptr,
                 *MainMenuCustomize = nullptr, *MainMenuDrag = nullptr, *MainMenuLinkSelected = nullptr,
                 *MainMenuVertical = nullptr, *PopupMenu = nullptr, *PopupMenuCheck = nullptr,
                 *PopupMenuExpandButton = nullptr, *PopupMenuLinkSelected = nullptr, *PopupMenuSeparator = nullptr,
                 *PopupMenuSideStrip = nullptr, *PopupMenuSideStripNonRecent = nullptr, *PopupMenuSplitButton = nullptr,
                 *PopupMenuSplitButton2 = nullptr, *ScreenTipWindow = nullptr, *ScreenTipSeparator = nullptr,
                 *FormStatusBar = nullptr;
  // Common
  TzqSkinElement *ButtonElements = nullptr, *GroupBoxClient = nullptr, *GroupExpandButton = nullptr, *Header = nullptr,
                 *HeaderSpecial = nullptr, *SizeGrip = nullptr;
  // Docking
  TzqSkinElement *DockControlHideBarButtons = nullptr, *DockControlTabButtonHorz = nullptr,
                 *DockControlTabButtonVert = nullptr, *DockControlTabHeader = nullptr,
                 *DockControlTabHeaderBackground = nullptr, *DockControlTabHeaderCloseButton = nullptr,
                 *DockControlTabHeaderLine = nullptr, *DockControlWindowButton = nullptr,
                 *DockControlWindowButtonGlyphs = nullptr, *DockControlHideBar = nullptr,
                 *DockControlHideBarLeft = nullptr, *DockControlHideBarRight = nullptr,
                 *DockControlHideBarBottom = nullptr, *DockControlCaption = nullptr, *DockControlBorder = nullptr;
  // Editors, Form, Grid
  TzqSkinElement *CheckboxElement = nullptr, *NavigatorGlyphs = nullptr, *NavigatorGlyphsVert = nullptr,
                 *RadioGroupButton = nullptr, *FormContent = nullptr, *ExpandButton = nullptr, *FilterPanel = nullptr,
                 *FooterCell = nullptr, *FooterPanel = nullptr, *GridFixedLine = nullptr, *CardViewSeparator = nullptr,
                 *GridGroupByBox = nullptr, *GridGroupRow = nullptr, *GridLine = nullptr, *IndicatorImages = nullptr,
                 *LayoutViewItem = nullptr, *LayoutViewRecordExpandButton = nullptr;
  // PageControl, VerticalGrid, NavBar, NavPane
  TzqSkinElement *PageControlHeader = nullptr, *PageControlButtonHorz = nullptr, *PageControlButtonVert = nullptr,
                 *PageControlCloseButton = nullptr, *PageControlPane = nullptr, *VGridCategory = nullptr,
                 *VGridRowHeader = nullptr, *NavBarBackgroundColor = nullptr, *NavBarGroupClient = nullptr,
                 *NavBarItem = nullptr, *NavBarGroupHeader = nullptr, *NavPaneCollapseButton = nullptr,
                 *NavPaneCollapsedGroupClient = nullptr, *NavPaneExpandButton = nullptr, *NavPaneFormBorder = nullptr,
                 *NavPaneFormSizeGrip = nullptr, *NavPaneGroupCaption = nullptr, *NavPaneSplitter = nullptr,
                 *NavPaneOverflowPanel = nullptr, *NavPaneOverflowPanelItem = nullptr,
                 *NavPaneOverflowPanelExpandedItem = nullptr, *NavPaneGroupClient = nullptr, *NavPaneItem = nullptr,
                 *NavPaneSelectedItem = nullptr;
  // Scheduler, PrintingSystem
  TzqSkinElement *SchedulerTimeLine = nullptr, *SchedulerTimeRuler = nullptr, *SchedulerMoreButton = nullptr,
                 *SchedulerCurrentTimeIndicator = nullptr, *SchedulerAppointmentMask = nullptr,
                 *SchedulerTimeGridCurrentTimeIndicator = nullptr, *PrintingPageBorder = nullptr,
                 *PrintingPreviewBackground = nullptr;
  // Ribbon
  TzqSkinElement *RibbonApplicationBackground = nullptr, *RibbonApplicationButton = nullptr,
                 *RibbonApplicationButton2010 = nullptr, *RibbonApplicationFooterBackground = nullptr,
                 *RibbonApplicationHeaderBackground = nullptr, *RibbonExtraPanePinButtonGlyph = nullptr,
                 *RibbonExtraPaneButton = nullptr, *RibbonBackstageView = nullptr, *RibbonBackstageViewImage = nullptr,
                 *RibbonBackstageViewMenu = nullptr, *RibbonBackstageViewMenuButton = nullptr,
                 *RibbonBackstageViewTab = nullptr, *RibbonBackstageViewTabArrow = nullptr,
                 *RibbonCollapsedToolBarBackground = nullptr, *RibbonCollapsedToolBarGlyphBackground = nullptr,
                 *RibbonFormCaption = nullptr, *RibbonFormCaptionRibbonHidden = nullptr,
                 *RibbonMinimizeButtonGlyph = nullptr, *RibbonTab = nullptr, *RibbonTabPanel = nullptr,
                 *RibbonTabPanelGroupButton = nullptr, *RibbonTabSeparatorLine = nullptr, *RibbonTabGroup = nullptr,
                 *RibbonTabGroupHeader = nullptr, *RibbonTabGroupItemsSeparator = nullptr,
                 *RibbonGalleryBackground = nullptr, *RibbonGalleryButtonDown = nullptr,
                 *RibbonGalleryButtonDropDown = nullptr, *RibbonGalleryButtonUp = nullptr,
                 *RibbonGalleryGroupCaption = nullptr, *RibbonGalleryPane = nullptr,
                 *RibbonGallerySizingPanel = nullptr, *RibbonGallerySizeGrips = nullptr,
                 *RibbonHeaderBackground = nullptr, *RibbonHeaderBackgroundOnGlass = nullptr,
                 *RibbonSmallButton = nullptr, *RibbonSplitButtonLeft = nullptr, *RibbonSplitButtonRight = nullptr,
                 *RibbonKeyTip = nullptr, *RibbonLargeButton = nullptr, *RibbonLargeSplitButtonTop = nullptr,
                 *RibbonLargeSplitButtonBottom = nullptr, *RibbonButtonArrow = nullptr, *RibbonButtonGroup = nullptr,
                 *RibbonStatusBarBackground = nullptr, *RibbonStatusBarButton = nullptr,
                 *RibbonStatusBarSeparator = nullptr, *RibbonQuickToolbarBelow = nullptr,
                 *RibbonQuickToolbarButtonGlyph = nullptr, *RibbonQuickToolbarDropDown = nullptr,
                 *RibbonQuickToolbarGlyph = nullptr, *RibbonButtonGroupButton = nullptr,
                 *RibbonButtonGroupSeparator = nullptr, *RibbonContextualTabLabel = nullptr,
                 *RibbonContextualTabLabelOnGlass = nullptr, *RibbonContextualTabSeparator = nullptr,
                 *RibbonContextualTabHeader = nullptr, *RibbonContextualTabPanel = nullptr;

  // Arrays of elements
  TzqSkinElement* ClockElements[2]{};
  // The empty braces set every slot of an array to null, so a slot that was not resolved can be
  // told from a resolved one by a nil test.
  TzqSkinElement* EditButtonElements[2]{};
  // Indexed directly by the button kind, with cxbkSpinRightBtn as the highest valid index. The
  // bound is that value plus one; a kind added after it in the enumeration needs a new bound here,
  // since nothing checks the index.
  TzqSkinElement* EditButtonGlyphs[cxbkSpinRightBtn + 1]{};
  TzqSkinElement* LabelLine[2]{};
  TzqSkinElement* ProgressBarElements[4]{};
  TzqSkinElement* TrackBarTrack[2]{};
  // The second index is the tick-mark alignment, up to and including tbtaBoth, so each row has
  // tbtaBoth + 1 thumbs.
  TzqSkinElement* TrackBarThumb[2][tbtaBoth + 1]{};
  TzqSkinElement* Splitter[2]{};
  // Indexed by position, with cxgpCenter as the last one. The caption array below and the two
  // layout view record arrays have the same size, so one position value fits all four.
  TzqSkinElement* GroupBoxElements[cxgpCenter + 1]{};
  TzqSkinElement* GroupBoxCaptionElements[cxgpCenter + 1]{};
  TzqSkinElement* FilterButtons[2]{};
  TzqSkinElement* LayoutViewRecordElements[cxgpCenter + 1]{};
  TzqSkinElement* LayoutViewRecordCaptionElements[cxgpCenter + 1]{};
  TzqSkinElement* VGridLine[2]{};
  TzqSkinElement* NavBarGroupButtons[2]{};
  TzqSkinElement* NavPaneGroupButton[2]{};
  TzqSkinElement* NavPaneScrollButtons[2]{};
  TzqSkinElement* SchedulerAllDayArea[2]{};
  TzqSkinElement* SchedulerAppointment[2]{};
  TzqSkinElement* SchedulerAppointmentShadow[2]{};
  TzqSkinElement* SchedulerNavigationButtons[2]{};
  TzqSkinElement* SchedulerNavigationButtonsArrow[2]{};
  TzqSkinElement* SchedulerTimeGridHeader[2]{};
  TzqSkinElement* RibbonFormBottom[2]{};
  TzqSkinElement* RibbonFormLeft[2]{};
  TzqSkinElement* RibbonFormRight[2]{};
  TzqSkinElement* RibbonGroupScroll[2]{};
  TzqSkinElement* RibbonQuickToolbar[2]{};
  // Left, top, right, bottom.
  TzqSkinElement* FormFrames[2][4]{};
  // The first index is the window kind and the second a TzqSkinFormIcon. For example, the close
  // icon of a normal window is FormIcons[1][sfiClose], the last slot of the array.
  TzqSkinElement* FormIcons[2][sfiClose + 1]{};

  // Colours and properties
  TzqSkinColor *ButtonDisabled = nullptr, *BarDisabledTextColor = nullptr, *ScreenTipItem = nullptr,
               *ScreenTipTitleItem = nullptr, *FormInactiveColor = nullptr, *FormTextShadowColor = nullptr;
  // Starts at 1, not 0. Clearing the block by filling it with zero bytes would therefore give a
  // wrong state, here and in the fields that start as clDefault; assign a fresh TzqSkinInfoFields
  // instead.
  Integer FormCaptionDelta = 1;
  // Indexed by window kind like the other form entries. All four sides are zero while no skin is
  // resolved.
  TRect FormBorderWidths[2]{};
  // A TColor field is a copy taken when the parts are resolved, so a later change inside the skin
  // shows only after resolving again. A TzqSkinColor pointer refers to the skin's own object and
  // shows its current value. clDefault here means that no colour was obtained.
  TColor DockControlCaptionNonFocusedTextColor = clDefault;
  Integer DockControlIndents[3]{};
  TzqSkinColor* DockControlTabTextColor[2]{};
  TzqSkinColor* DockControlHideBarTextColor[2]{};
  bool EditButtonMergeBorders = false;
  TzqSkinColor* CalcEditButtonTextColors[cbNone + 1]{};
  TzqSkinColor *CalendarDayTextColor = nullptr, *CalendarHolidayTextColor = nullptr,
               *CalendarInactiveDayTextColor = nullptr, *CalendarSelectedDayTextColor = nullptr,
               *CalendarSelectedDayColor = nullptr, *CalendarSeparatorColor = nullptr,
               *CalendarTodayFrameColor = nullptr, *CalendarTodayTextColor = nullptr, *HyperLinkTextColor = nullptr;
  // Background and text colours use the same index, an edit state up to esckReadOnly, so one state
  // value selects a matching pair.
  TzqSkinColor* EditorBackgroundColors[esckReadOnly + 1]{};
  TzqSkinColor* EditorTextColors[esckReadOnly + 1]{};
  TzqSkinColor* ProgressBarTextColors[2]{};
  TzqSkinColor *GridGroupRowStyleOffice11ContentColor = nullptr, *GridGroupRowStyleOffice11SeparatorColor = nullptr,
               *GridGroupRowStyleOffice11TextColor = nullptr;
  TzqSkinRectProperty* LayoutViewElementPadding[leItem + 1]{};
  TzqSkinRectProperty* LayoutViewElementSpacing[leItem + 1]{};
  Integer PageControlIndents[8]{};
  TzqSkinColor *TabTextColor = nullptr, *TabTextColorActive = nullptr, *TabTextColorDisabled = nullptr,
               *TabTextColorHot = nullptr;
  // Kept as pointers to the properties rather than as numbers, so that a missing property (null)
  // differs from one whose value is 0. Test for null before reading the value.
  TzqSkinIntegerProperty *NavPaneCaptionHeight = nullptr, *NavPaneCaptionFontSize = nullptr;
  TzqSkinBooleanProperty* NavPaneOffsetGroupBorders = nullptr;
  TzqSkinIntegerProperty* SchedulerAppointmentBorderSize = nullptr;
  TzqSkinColor *SchedulerAppointmentBorder = nullptr, *SchedulerNavigatorColor = nullptr;
  TzqSkinColor *RibbonEditorBackground = nullptr, *RibbonExtraPaneColor = nullptr,
               *RibbonExtraPaneHeaderSeparator = nullptr, *RibbonContextualTabLabelShadowColor = nullptr;
  TzqSkinBooleanProperty* RibbonQATCustomizeButtonOutsizeQAT[2]{};
  TzqSkinIntegerProperty* RibbonQATIndentBeforeCustomizeButton[2]{};
  TzqSkinIntegerProperty *RibbonCaptionFontDelta = nullptr, *RibbonSpaceBetweenTabGroups = nullptr,
                         *RibbonTabHeaderDownGrowIndent = nullptr;
  TzqSkinBooleanProperty* RibbonTabAeroSupport = nullptr;
  // "TextColorInactive", then the caption's text colour.
  TColor RibbonCaptionText[2]{clDefault, clDefault};
  // Entries 0 and 1 of the ribbon text colours are not orientations. In RibbonCaptionText 0 is the
  // inactive caption, and in RibbonTabText 1 is the selected tab.
  TColor RibbonDocumentNameTextColor[2]{clDefault, clDefault};
  // The text colour, then "TextColorSelected".
  TColor RibbonTabText[2]{clDefault, clDefault};
  TColor RibbonTabTextHot = clDefault;
  TColor RibbonContextualTabHeaderText[2]{clDefault, clDefault};
  TColor RibbonContextualTabHeaderTextHot = clDefault;
  TColor RibbonStatusBarTextSelected = clDefault;
  TColor RibbonButtonText[2]{clDefault, clDefault};
  TzqSkinColor *ContainerBorderColor = nullptr, *ContainerHighlightBorderColor = nullptr, *ContentColor = nullptr,
               *ContentEvenColor = nullptr, *ContentOddColor = nullptr, *ContentTextColor = nullptr,
               *HeaderBackgroundColor = nullptr, *HeaderBackgroundTextColor = nullptr, *LayoutControlColor = nullptr,
               *SelectionColor = nullptr, *SelectionTextColor = nullptr;
};

// Inheriting the fields as a base lets the whole block be reset by one assignment to that base.
// Such an assignment leaves the skin pointer and the scroll-bar objects alone, as they are members
// of this class and need their own handling.
class TzqSkinInfo : public TcxIUnknownObject,
                    public IzqSkinChangeListener,
                    public IzqSkinInfo,
                    public TzqSkinInfoFields {
  QV_CLASS(TzqSkinInfo, TcxIUnknownObject)
 public:
  // Owns ASkin from now on.
  explicit TzqSkinInfo(TzqSkin* ASkin = nullptr);
  // FSkin is a plain pointer, so nothing is released for it automatically. The scroll-bar objects
  // are destroyed after the destructor body has run; they declare no destructor of their own and
  // so do not touch the elements they point to.
  ~TzqSkinInfo() override;

  // Virtual, so a derived class can resolve further parts of its own. While this class's
  // constructor or destructor runs, C++ calls the versions defined here, so an override is not
  // reached from there.
  virtual void ResolveSkinElements();
  virtual void ReleaseSkinElements();
  virtual void RefreshSkinElements();

  // Needed because the fields point into the skin: if a change frees or replaces an element, the
  // stored pointer is stale until the parts are resolved again.
  void SkinChanged(TzqSkin* ASkin) override;
  TzqSkin* GetSkin() override { return FSkin; }

  // Null when there is no skin, which the constructor's default argument allows. To dispose of a
  // skin that is being replaced, take this pointer before calling SetSkin.
  TzqSkin* Skin() const { return FSkin; }
  // Resolves again; the former skin is not freed.
  void SetSkin(TzqSkin* Value);

  // The value of AObject's integer property of that name, or ADefaultValue;
  // a property of another class raises EInvalidCast.
  Integer GetIntegerPropertyValue(TzqSkinPersistent* AObject, const String& APropertyName, Integer ADefaultValue);

  // Per orientation (0 vertical, 1 horizontal) and part; sbpNone is nil.
  TzqSkinScrollInfo* ScrollBar_Elements(bool AHorizontal, TcxScrollBarPart APart) const {
    // APart is not range checked and must not exceed sbpPageDown. For example, a horizontal
    // page-down part is read from FScrollBarElements[1][sbpPageDown]. The result can be null, and
    // it stays owned by this object, so do not delete it or keep it across a resolve.
    return FScrollBarElements[AHorizontal ? 1 : 0][APart].get();
  }

 protected:
  // The lookups; each marks what it finds as used.
  TzqSkinControlGroup* GetGroupByName(const String& AName);
  // Pass false for ARequired when a skin may leave the part out; no placeholder is then wanted,
  // and the painter that uses the field must cope with nil.
  TzqSkinElement* GetElementByName(TzqSkinControlGroup* AGroup, const String& AName, bool ARequired = true);
  TzqSkinColor* GetColorByName(TzqSkinPersistent* AOwner, const String& AName);
  // Returns the colour itself and suits the TColor fields, while GetColorByName returns the skin's
  // object for the pointer fields.
  TColor GetColorValue(TzqSkinPersistent* AOwner, const String& AName);
  // Static because the answer depends on the element alone and not on the current skin or any
  // field.
  static TColor GetTextColor(TzqSkinElement* AElement);
  TzqSkinIntegerProperty* GetIntegerProperty(TzqSkinPersistent* AOwner, const String& AName);
  TzqSkinBooleanProperty* GetBooleanProperty(TzqSkinPersistent* AOwner, const String& AName);
  TzqSkinRectProperty* GetRectProperty(TzqSkinPersistent* AOwner, const String& AName);
  // Takes no owner, unlike the lookups above, so the name is not tied to a group or an element.
  TzqSkinColor* GetSkinColor(const String& AName);
  // A new element of AGroup that draws a red cross.
  TzqSkinElement* AddPlaceholderElement(TzqSkinControlGroup* AGroup, const String& AName);

 private:
  // The wanted class is passed in, but the result has the base type, so a caller that needs a
  // typed property must cast it to the class it asked for.
  TzqSkinProperty* FindProperty(TzqSkinPersistent* AOwner, const String& AName, TClass AClass);
  void ResolveForms();
  void ResolveEditors();
  void ResolveGrids();
  void ResolveNavigation();
  void ResolveRibbon();
  void ResolveScrollBars();
  void ResolveColors();

  TzqSkin* FSkin = nullptr;
  bool FResolving = false;
  // Owned here, unlike the elements they refer to. Replacing or resetting an entry frees the old
  // object at once, which ends the life of pointers handed out by ScrollBar_Elements. The first
  // index is 0 for vertical and 1 for horizontal.
  std::unique_ptr<TzqSkinScrollInfo> FScrollBarElements[2][sbpPageDown + 1];
};

namespace zqSkinInfo {
// The placeholder picture: two red diagonals 2 pixels wide on a transparent 32 × 32 square.
void MakePlaceholderTexture(TzqPNGImage* AImage);
}  // namespace zqSkinInfo
