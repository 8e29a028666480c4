/*
 * Declares the ribbon skins in layers: a base class whose virtual methods form the drawing
 * interface, a textured layer and a 2010 layer that replace parts of it, and leaf classes that add
 * colours, sheets and a display name. A skin is constructed, then given InitializeSkin, then
 * AddReference, before its parts can be drawn. The Load methods supply the sheet images, the Cut
 * methods turn regions of them into integer part indexes, and the F fields keep those indexes for
 * the Draw methods. GetRibbonStyle decides which rows of the cell table apply, so the same cutting
 * code can serve both styles. The reference count governs how long the indexes stay valid.
 */
#pragma once
// The ribbon's drawing interface: a bar skin whose parts are cut from the
// sprite sheets its skin names when the first ribbon takes it, and freed
// when the last lets it go. Where it holds no part it draws with plain GDI
// in system colours: the look of 8-bit screens and the fall-back of the
// textured skins. Main thread only.

#include <array>
#include <map>
#include <string>
#include <vector>

#include "framework/Graphics.h"
#include "ui/bars/zqBarMDIButtons.h"
#include "ui/ribbon/skins/zqBarSkin.h"
#include "ui/ribbon/skins/zqRibbonSkinCells.h"
#include "ui/ribbon/skins/zqRibbonSkinsUnit.h"

// With its underlying type fixed, the enum can be passed by value here without its header. The
// full definition must also use int as the underlying type, or the two declarations will conflict.
enum TcxButtonState : int;

// The three sheet selectors compare with rs2007 and treat every other value as 2010, so a third
// style added here would take the 2010 sheets until those selectors are changed.
enum TzqRibbonStyle { rs2007, rs2010 };
// The values run from 0 to 4, the index range of FTabIndex, FContextTabIndex and
// FContextTabMaskIndex. A new state needs those arrays to grow with it.
enum TzqRibbonTabState { rtsNormal, rtsHot, rtsActive, rtsActiveHot, rtsFocused };
// The values 0 to 2 match the three entries of FApplicationButton.
enum TzqApplicationButtonState { absNormal, absHot, absPressed };
// The order is part of the layout of FBorderIconGlyph, which holds four glyphs for each icon:
// those of bdiClose (3) start at 3 x 4 = 12. Reordering the icons would mix up their glyphs.
enum TzqBorderDrawIcon { bdiMinimize, bdiMaximize, bdiRestore, bdiClose, bdiHelp };
// There are five states but four glyph slots for an icon, so a state has to be mapped before it is
// used as a glyph index. Used directly, bisHotInactive (4) of bdiMinimize would give 0 x 4 + 4 =
// 4, which is the first glyph of bdiMaximize.
enum TzqBorderIconState { bisNormal, bisHot, bisPressed, bisInactive, bisHotInactive };
// Each kind has two states arrays in the textured skin, one for the button's background and one
// for its glyph.
enum TzqInRibbonGalleryScrollBarButtonKind { gsbkLineUp, gsbkLineDown, gsbkDropDown };
// The order fixes the pairs in FMinimizeRibbonButtonGlyph, where each glyph takes two entries.
enum TzqRibbonMinimizeButtonGlyph { rmbMinimize, rmbRestore, rmbPin };

// Part indexes per bar part state 0-8; 0 = the state has no part.
using TStatesArray = std::array<Integer, 9>;
using TTwoStateArray = std::array<Integer, 2>;
using TThreeStateArray = std::array<Integer, 3>;
using TFourStateArray = std::array<Integer, 4>;

// The host window as the frame drawing sees it.
struct TzqRibbonFormData {
  // The pair arrays marked [inactive] use the opposite sense: an active window takes entry 0 and
  // an inactive one entry 1, so this flag must be negated before it serves as an index.
  bool Active = false;
  TRect Bounds{};   // the window rectangle moved to the origin
  Byte Border = 0;  // TBorderStyle
  // A plain handle value. The struct neither owns nor closes the window, and copies of it refer to
  // the same one.
  HWND Handle = nullptr;
  Byte State = 0;  // TWindowState
  Byte Style = 0;  // TFormStyle
  bool DontUseAero = false;
  // Compares every field. A field added to the struct must be added here as well, or two values
  // that differ in it alone will still count as equal.
  bool operator==(const TzqRibbonFormData& A) const {
    return Active == A.Active && Bounds == A.Bounds && Border == A.Border && Handle == A.Handle && State == A.State &&
           Style == A.Style && DontUseAero == A.DontUseAero;
  }
  // Written as the negation of == so that the two operators cannot disagree when a field is added.
  bool operator!=(const TzqRibbonFormData& A) const { return !(*this == A); }
};

// Base of all the skins here. It keeps the reference count, the low-colour flag and the record of
// cut families, and gives the Draw slots default bodies so that a derived skin replaces just what
// it changes. Two methods are declared pure at this level, LoadColorSchemeBitmap and
// LoadFormBitmap, because those sheets belong to a particular skin.
class TzqCustomRibbonSkin : public TzqCustomBarSkin {
  QV_CLASS(TzqCustomRibbonSkin, TzqCustomBarSkin)
 public:
  // Call InitializeSkin once the object is whole (the name comes from the
  // derived skin).
  TzqCustomRibbonSkin();
  // Kept out of the constructor because C++ resolves a virtual call made during a base constructor
  // to the base's own version, so an overridden method of the derived skin would not be reached
  // from there.
  void InitializeSkin();

  void UpdateBitsPerPixel();
  // The first reference cuts the parts, the last frees them; a missing
  // sheet raises out of the first.
  void AddReference();
  // Pair each call with one earlier AddReference. Since the last release frees the parts, an index
  // copied out before it, for example through PartsOf, must not be drawn afterwards.
  void RemoveReference();
  // Zero means that no ribbon holds the skin, and so no parts are loaded.
  Integer ReferenceCount() const { return FReferenceCount; }
  bool LowColors() const { return FLowColors; }
  // A non-virtual front for the virtual GetRibbonStyle, so the answer follows the derived class.
  // It cannot be const because GetRibbonStyle is not.
  TzqRibbonStyle Style() { return GetRibbonStyle(); }

  // The parts a family of the cell table was cut into (all 0 before the
  // first reference).
  TStatesArray PartsOf(const std::string& AFamily) const;
  // AState is a bar part state that selects an entry of AParts, while DrawPart takes the part
  // index itself. With AParts holding 0, 7, 0 and so on, state 1 stands for part 7 and state 0 for
  // no part.
  void DrawStatePart(const TStatesArray& AParts, HDC DC, Integer AState, const TRect& R);
  // A part of one look; an index outside the list (-1: not cut) draws nothing.
  void DrawPart(Integer AIndex, HDC DC, const TRect& R, Byte AAlpha = 255);
  // A part at its own size centred in R, moved by (ADX, ADY).
  void DrawPartCentered(Integer AIndex, HDC DC, const TRect& R, Integer ADX = 0, Integer ADY = 0);
  // Two lines across the middle of R: dark above light, or light left of dark.
  static void DrawSeparator(HDC DC, const TRect& R, bool AHorizontal, TColor ALightColor, TColor ADarkColor);
  // A black 4-pixel arrow; adUp, adDown or adRight of the look-and-feel.
  static void DrawArrow(HDC DC, const TRect& R, Integer ADirection);
  // Unlike the two static helpers above, this one needs a skin object to be called on.
  void DrawVerticalSizeGrip(HDC DC, const TRect& R);

  // Loaders of the cutting code, public for the skins' own families.
  static void LoadBitmapFromStream(const String& AResName, TzqGPImage* AImage);
  // Takes the fields of a cell table row as separate arguments. By the table's rules, a state mask
  // of 0x13 with no indexes and an AID of 100 cuts states 0, 1 and 4 from cells 0, 1 and 2 and
  // gives them the IDs 100, 101 and 104. AParts carries no length, so the caller must make sure it
  // has room for the entries written.
  void LoadElementParts(GpImage* ABitmap, Integer* AParts, Integer AInterpolationMode, bool AVertical, Cardinal AStates,
                        const std::vector<Integer>& AIndexes, const TRect& AFixedSize, Integer AID, const TRect& R);
  // There is no rectangle, direction or interpolation mode to pass here, so a caller cannot point
  // this version at one region of a larger sheet. Use LoadElementParts for that.
  void LoadElementPartsFromFile(const String& AFileName, Integer* AParts, Cardinal AStates,
                                const std::vector<Integer>& AIndexes, const TRect& AFixedSize, Integer AID);
  // The reference to a two-entry array fixes the size at compile time, which the raw pointer of
  // LoadElementParts cannot do.
  void LoadActiveInactiveParts(GpImage* ABitmap, TTwoStateArray& AParts, const TRect& R, const TRect& AFixedSize,
                               Integer AID, Integer AInterpolationMode);
  // The three-entry counterpart of the pair loader, for sets such as FApplicationButton. An array
  // of another size will not compile here.
  void LoadThreeStateParts(GpImage* ABitmap, TThreeStateArray& AParts, const TRect& R, const TRect& AFixedSize,
                           Integer AID, Integer AInterpolationMode);

  // ---- the drawing interface, in slot order --------------------------------
  virtual TzqRibbonStyle GetRibbonStyle() { return rs2007; }
  // The order of the virtual declarations sets the layout of the virtual table. Inserting or
  // moving one changes the slots after it, so all code that calls through this class must then be
  // rebuilt. This slot takes a TcxButtonState, not one of the bar part states 0-8 that slots such
  // as DrawSmallButton take as an Integer.
  virtual void DrawButtonStateBackground(HDC DC, const TRect& R, TcxButtonState AState);
  // Hands back three colours at once through reference parameters. Each of the six built-in skins
  // overrides it, so a change to the default does not show in them unless they call it.
  virtual void GetApplicationMenuContentColors(TColor& AInnerBorder, TColor& AOuterBorder, TColor& ASideFill);

 protected:
  // Has a default, unlike the two loaders below, because the common sheet goes with a style and
  // not with one colour scheme.
  virtual void LoadCommonBitmap(TzqGPImage* AImage);
  // Pure, so a skin class stays abstract until it or a parent names its own scheme sheet.
  virtual void LoadColorSchemeBitmap(TzqGPImage* AImage) = 0;
  virtual void LoadFormBitmap(TzqGPImage* AImage) = 0;
  // Cutting is divided first by sheet and then by subject, so a derived skin can replace one group
  // and inherit the others. An override has to call the inherited method or cut the same fields
  // itself. Otherwise those fields keep their starting values and their elements have no part.
  virtual void CutCommonParts(GpImage* ABitmap);
  virtual void CutColorSchemeParts(GpImage* ABitmap);
  virtual void CutFormParts(GpImage* ABitmap);
  // From here on the methods are named after a subject and not a sheet. The bitmap they receive
  // and the sheet kind they look families up on must belong together, or the rectangles will be
  // applied to the wrong picture.
  virtual void CutMenuParts(GpImage* ABitmap);
  virtual void CutButtonParts(GpImage* ABitmap);
  virtual void CutApplicationMenuParts(GpImage* ABitmap);
  virtual void CutScreenTipParts(GpImage* ABitmap);
  virtual void CutScrollArrowParts(GpImage* ABitmap);
  virtual void CutGalleryParts(GpImage* ABitmap);
  virtual void CutQuickAccessToolbarParts(GpImage* ABitmap);
  virtual void CutTabParts(GpImage* ABitmap);

 public:
  virtual void DrawApplicationButton(HDC DC, const TRect& R, TzqApplicationButtonState AState);
  virtual void DrawApplicationMenuBackground(HDC DC, const TRect& R, const TRect& AContentRect);
  virtual void DrawApplicationMenuButton(HDC DC, const TRect& R, Integer AState);
  virtual void DrawApplicationMenuExtraPaneButton(HDC DC, const TRect& R, Integer AState);
  virtual void DrawApplicationMenuExtraPanePinButton(HDC DC, const TRect& R, Integer AState);
  virtual void DrawApplicationMenuExtraPanePinButtonGlyph(HDC DC, const TRect& R, bool AChecked);
  virtual void DrawArrowDown(HDC DC, const TRect& R, Integer AState);
  virtual void DrawMenuArrowDown(HDC DC, const TRect& R);
  virtual void DrawMenuArrowRight(HDC DC, const TRect& R);
  virtual void DrawButtonGroup(HDC DC, const TRect& R, Integer AState);
  virtual void DrawButtonGroupBorderLeft(HDC DC, const TRect& R);
  virtual void DrawButtonGroupBorderMiddle(HDC DC, const TRect& R, Integer AState);
  virtual void DrawButtonGroupBorderRight(HDC DC, const TRect& R);
  virtual void DrawButtonGroupSplitButtonSeparator(HDC DC, const TRect& R, Integer AState);
  virtual void DrawCollapsedToolbarBackground(HDC DC, const TRect& R, Integer AState);
  virtual void DrawCollapsedToolbarGlyphBackground(HDC DC, const TRect& R, Integer AState);
  virtual void DrawDropDownBorder(HDC DC, const TRect& R);
  virtual void DrawDropDownGalleryBackground(HDC DC, const TRect& R);
  virtual void DrawDropDownGalleryBottomSizeGrip(HDC DC, const TRect& R);
  virtual void DrawDropDownGalleryBottomSizingBand(HDC DC, const TRect& R);
  virtual void DrawDropDownGalleryBottomVerticalSizeGrip(HDC DC, const TRect& R);
  virtual void DrawDropDownGalleryTopSizeGrip(HDC DC, const TRect& R);
  virtual void DrawDropDownGalleryTopSizingBand(HDC DC, const TRect& R);
  virtual void DrawDropDownGalleryTopVerticalSizeGrip(HDC DC, const TRect& R);
  virtual void DrawEditArrowButton(HDC DC, const TRect& R, Integer AState);
  virtual void DrawEditButton(HDC DC, const TRect& R, Integer AState);
  virtual void DrawEditEllipsisButton(HDC DC, const TRect& R, Integer AState);
  virtual void DrawEditSpinDownButton(HDC DC, const TRect& R, Integer AState);
  virtual void DrawEditSpinUpButton(HDC DC, const TRect& R, Integer AState);
  // ABordersWidth uses a TRect to carry four border widths, one for each side, in the form
  // GetWindowBordersWidth returns. It is not a position, so its width and height have no meaning.
  virtual void DrawFormBorders(HDC DC, const TRect& ABordersWidth, Integer ACaptionHeight,
                               const TzqRibbonFormData& AData);
  // No class in this header overrides this slot. The textured skin overrides DrawFormBorders
  // instead, so the two have to be kept in step when the borders change.
  virtual void DrawFormBordersEx(HDC DC, const TRect& ABordersWidth, Integer ACaptionHeight,
                                 Integer ACaptionAreaExtention, Integer ATabsHeight, const TzqRibbonFormData& AData,
                                 bool AHasStatusBar);
  virtual void DrawFormBorderIcon(HDC DC, const TRect& R, TzqBorderDrawIcon AIcon, TzqBorderIconState AState);
  virtual void DrawFormCaption(HDC DC, const TRect& R, const TzqRibbonFormData& AData, bool ARibbonHidden);
  virtual void DrawFormStatusBarPart(HDC DC, const TRect& R, bool AIsLeft, bool AIsActive, bool AIsRaised,
                                     bool AIsRectangular);
  virtual void DrawHelpButton(HDC DC, const TRect& R, TcxButtonState AState);
  virtual void DrawHelpButtonGlyph(HDC DC, const TRect& R, TBitmap* AGlyph);
  virtual void DrawGalleryFilterBandBackground(HDC DC, const TRect& R);
  virtual void DrawGalleryGroupHeaderBackground(HDC DC, const TRect& R);
  virtual void DrawGroupScrollButton(HDC DC, const TRect& R, bool ALeft, Integer AState);
  virtual void DrawInRibbonGalleryBackground(HDC DC, const TRect& R, Integer AState);
  virtual void DrawInRibbonGalleryScrollBarBackground(HDC DC, const TRect& R, Integer AState);
  virtual void DrawInRibbonGalleryScrollBarButton(HDC DC, const TRect& R,
                                                  TzqInRibbonGalleryScrollBarButtonKind AButtonKind, Integer AState);
  virtual void DrawItemSeparator(HDC DC, const TRect& R, bool AHorizontal);
  virtual void DrawKeyTip(HDC DC, const TRect& R);
  virtual void DrawLargeButton(HDC DC, const TRect& R, Integer AState);
  virtual void DrawLargeButtonGlyphBackground(HDC DC, const TRect& R, Integer AState);
  virtual void DrawLargeButtonDropButton(HDC DC, const TRect& R, Integer AState);
  virtual void DrawLaunchButtonBackground(HDC DC, const TRect& R, Integer AState);
  virtual void DrawLaunchButtonDefaultGlyph(HDC DC, const TRect& R, Integer AState);
  // The background and the glyph are separate slots so that a skin can change one alone. The 2010
  // skin does so: it replaces DrawMDIButtonGlyph and inherits this one from the textured skin.
  virtual void DrawMDIButton(HDC DC, const TRect& R, TzqBarMDIButton AButton, TcxButtonState AState);
  virtual void DrawMDIButtonGlyph(HDC DC, const TRect& R, TzqBarMDIButton AButton, TcxButtonState AState);
  virtual void DrawMenuCheck(HDC DC, const TRect& R, Integer AState);
  virtual void DrawMenuCheckMark(HDC DC, const TRect& R, Integer AState);
  virtual void DrawMenuContent(HDC DC, const TRect& R);
  virtual void DrawMenuDetachCaption(HDC DC, const TRect& R, Integer AState);
  virtual void DrawMenuExtraSeparator(HDC DC, const TRect& R, bool AHorizontal);
  virtual void DrawMenuGlyph(HDC DC, const TRect& R);
  virtual void DrawMenuMark(HDC DC, const TRect& R);
  virtual void DrawMenuScrollArea(HDC DC, const TRect& R, Integer AState);
  virtual void DrawMenuSeparatorHorz(HDC DC, const TRect& R);
  virtual void DrawMenuSeparatorVert(HDC DC, const TRect& R);
  virtual void DrawMiniToolbarBackground(HDC DC, const TRect& R);
  // AMinimized is a two-way flag, while the glyph slot below chooses among three glyphs. The flag
  // alone cannot ask for rmbPin, so the glyph has to be drawn through its own slot for that.
  virtual void DrawMinimizeRibbonButton(HDC DC, const TRect& R, TcxButtonState AState, bool AMinimized);
  virtual void DrawMinimizeRibbonButtonGlyph(HDC DC, const TRect& R, TcxButtonState AState,
                                             TzqRibbonMinimizeButtonGlyph AGlyph);
  virtual void DrawProgressDiscreteBand(HDC DC, const TRect& R);
  virtual void DrawProgressSolidBand(HDC DC, const TRect& R);
  virtual void DrawProgressSubstrate(HDC DC, const TRect& R);
  virtual void DrawRibbonBackground(HDC DC, const TRect& R);
  virtual void DrawRibbonClientTopArea(HDC DC, const TRect& R);
  // On a glass frame the desktop compositor blends by each pixel's alpha, which plain GDI fills do
  // not set to opaque. An override therefore has to treat AUseAeroGlass as a separate way of
  // drawing, not as a change of colour.
  virtual void DrawRibbonTopFrameArea(HDC DC, const TRect& R, bool AUseAeroGlass);
  virtual void DrawRibbonTopFrameAreaSeparator(HDC DC, const TRect& R);
  virtual void DrawScreenTip(HDC DC, const TRect& R);
  virtual void DrawScrollArrow(HDC DC, const TRect& R);
  virtual void DrawSeparatorBackground(HDC DC, const TRect& R);
  virtual void DrawSeparatorLine(HDC DC, const TRect& R);
  virtual void DrawSmallButton(HDC DC, const TRect& R, Integer AState);
  virtual void DrawSmallButtonDropButton(HDC DC, const TRect& R, Integer AState);
  virtual void DrawSmallButtonGlyphBackground(HDC DC, const TRect& R, Integer AState);
  virtual void DrawBackstageViewBackground(HDC DC, const TRect& R);
  virtual void DrawBackstageViewFrame(HDC DC, const TRect& R);
  virtual void DrawBackstageViewMenuBackground(HDC DC, const TRect& R);
  virtual void DrawBackstageViewMenuButton(HDC DC, const TRect& R, Integer AState);
  virtual void DrawBackstageViewTabButton(HDC DC, const TRect& R, Integer AState);
  virtual void DrawTab(HDC DC, const TRect& R, TzqRibbonTabState AState);
  virtual void DrawTabAreaBackground(HDC DC, const TRect& R, bool AActive, bool AUseAeroGlass);
  virtual void DrawTabGroupBackground(HDC DC, const TRect& R, Integer AState, bool AIsInPopup);
  virtual void DrawTabGroupHeaderBackground(HDC DC, const TRect& R, Integer AState, bool AIsInPopup);
  virtual void DrawContextTabBackground(HDC DC, const TRect& R, TzqRibbonTabState AState, TColor AColor);
  virtual void DrawContextTabSeparator(HDC DC, const TRect& R, bool ABeginGroup);
  virtual void DrawContextBackground(HDC DC, const TRect& R, TColor AColor);
  virtual void DrawContextBackgroundGlass(HDC DC, const TRect& R, TColor AColor);
  virtual void DrawMarkArrow(HDC DC, const TRect& R, Integer AState);
  // The quick access toolbar's customize arrow where it lies on the form's
  // caption, which may be dark where the toolbar below the ribbon is light.
  virtual void DrawCaptionMarkArrow(HDC DC, const TRect& R, Integer AState);
  virtual void DrawMarkTruncated(HDC DC, const TRect& R, Integer AState);
  virtual void DrawTabGroupsArea(HDC DC, const TRect& R, bool AIsQATAtBottom, bool AIsInPopup);
  virtual void DrawContextTabGroupsArea(HDC DC, const TRect& R, bool AIsQATAtBottom, bool AIsInPopup);
  virtual void DrawTabScrollButton(HDC DC, const TRect& R, bool ALeft, Integer AState);
  // Alpha uses the same 0 to 255 scale as AAlpha of DrawPart, so a separator can be faded in steps
  // without a part for each step.
  virtual void DrawTabSeparator(HDC DC, const TRect& R, Byte Alpha);
  // The flags match the indexes of the toolbar's part fields. By their index order, a toolbar at
  // the top with an application button on an inactive form belongs to FQATAtTopLeft[1][1] and
  // FQATAtTopRight[1], and on an active form to FQATAtTopLeft[1][0] and FQATAtTopRight[0].
  // AIsActive must be negated on the way.
  virtual void DrawQuickAccessToolbar(HDC DC, const TRect& R, bool ABellow, bool ANonClientDraw,
                                      bool AHasApplicationButton, bool AIsActive, bool ADontUseAero);
  virtual void DrawQuickAccessToolbarDefaultGlyph(HDC DC, const TRect& R);
  virtual void DrawQuickAccessToolbarGroupButton(HDC DC, const TRect& R, bool ABellow, bool ANonClientDraw,
                                                 bool AIsActive, Integer AState);
  virtual void DrawQuickAccessToolbarPopup(HDC DC, const TRect& R);
  virtual void DrawStatusBar(HDC DC, const TRect& R);
  virtual void DrawStatusBarGripBackground(HDC DC, const TRect& R);
  virtual void DrawStatusBarPanel(HDC DC, const TRect& Bounds, const TRect& R, bool AIsLowered);
  virtual void DrawStatusBarPanelSeparator(HDC DC, const TRect& R);
  virtual void DrawStatusBarSizeGrip(HDC DC, const TRect& R);
  virtual void DrawStatusBarToolbarSeparator(HDC DC, const TRect& R);
  virtual Integer AdjustCaptionFontSize(Integer ASize, bool AUseAeroGlass);
  // Changes ABounds in place. A caller that still needs the original rectangle has to keep a copy.
  virtual void AdjustQuickAccessToolbarVertical(TRect& ABounds, bool ANonClientDraw, bool ADontUseAero);
  virtual bool ExtendCaptionAreaOnTabs();
  virtual TRect GetApplicationMenuContentOffset(const TRect& ATabsBounds);
  virtual TSize GetApplicationMenuGlyphSize();
  virtual TFontStyles GetContextFontStyle(const TFontStyles& ACurrentFontStyle);
  virtual bool GetIsAlphaUsed(Integer APart);
  virtual Integer GetMenuSeparatorSize();
  // Colours come back as RGB (clNone and clDefault unchanged).
  virtual TColor GetPartColor(Integer APart, Integer AState = 0);
  virtual TRect GetPartContentOffsets(Integer APart);
  // A single number for a part, where GetPartContentOffsets answers with a value for each of the
  // four sides.
  virtual Integer GetPartOffset(Integer APart);
  virtual String GetSkinName();
  virtual Integer GetQuickAccessToolbarLeftIndent(bool AHasApplicationButton, bool AUseAeroGlass);
  virtual Integer GetQuickAccessToolbarMarkButtonOffset(bool AHasApplicationButton, bool ABelow);
  virtual Integer GetQuickAccessToolbarOverrideWidth(bool AHasApplicationButton, bool AUseAeroGlass);
  virtual Integer GetQuickAccessToolbarRightIndent(bool AHasApplicationButton);
  virtual Integer GetStatusBarSeparatorSize();
  // The four fields are widths and not coordinates. The result can be passed on as ABordersWidth
  // of DrawFormBorders.
  virtual TRect GetWindowBordersWidth(bool AHasStatusBar);
  virtual bool NeedDrawGroupScrollArrow();

 protected:
  // Cuts the cell table's family of that name on the sheet kind being cut
  // into AParts (9, 3, 2 or 1 entries as the family has states) and
  // remembers it for PartsOf.
  void CutFamily(GpImage* ABitmap, TzqRibbonSheetKind ASheet, const char* AName, Integer* AParts, size_t ACount);
  // N is deduced from the array, so the count passed on cannot differ from the storage: a
  // TThreeStateArray gives 3 and a TStatesArray gives 9. The template accepts other sizes too, but
  // the function it calls is meant for 9, 3, 2 or 1.
  template <size_t N>
  void CutFamily(GpImage* ABitmap, TzqRibbonSheetKind ASheet, const char* AName, std::array<Integer, N>& AParts) {
    // Passes the array's own storage, so the indexes are written straight into the skin's field
    // and there is nothing to copy back.
    CutFamily(ABitmap, ASheet, AName, AParts.data(), N);
  }
  // Treats one field as an array of one entry. A built-in array such as FQATAtTopLeft[1] fits
  // neither this wrapper nor the template. It needs the pointer version with its count, 2, written
  // out.
  void CutFamily(GpImage* ABitmap, TzqRibbonSheetKind ASheet, const char* AName, Integer& APart) {
    CutFamily(ABitmap, ASheet, AName, &APart, 1);
  }
  // Asks the virtual GetRibbonStyle on each call, so cutting code written once finds the cells of
  // the style of the skin it runs in. The two selectors below work the same way for their sheets.
  TzqRibbonSheetKind CommonSheet() { return GetRibbonStyle() == rs2007 ? rskCommon2007 : rskCommon2010; }
  TzqRibbonSheetKind SchemeSheet() { return GetRibbonStyle() == rs2007 ? rskScheme2007 : rskScheme2010; }
  TzqRibbonSheetKind FormSheet() { return GetRibbonStyle() == rs2007 ? rskForm2007 : rskForm2010; }
  // Neither this method nor the next is virtual. A derived skin varies the result through the
  // virtual Load and Cut methods.
  void LoadFormParts();
  void LoadCommonAndColorSchemeParts();
  TSize PartSize(Integer AIndex) const;

  // Part fields: indexes into the part list. A single part or a pair not
  // cut is -1; in a states array 0 = the state has no part.
  Integer FQATAtTopLeft[2][2]{{-1, -1}, {-1, -1}};  // [has application button][inactive]
  TTwoStateArray FQATAtTopRight{-1, -1};            // [inactive]
  // One index fewer than FQATAtTopLeft: on glass there is no separate part for an inactive form.
  Integer FQATGlassAtTopLeft[2]{-1, -1};            // [has application button]
  Integer FQATGlassAtTopRight = -1;
  Integer FQATAtBottom = -1;
  Integer FApplicationMenuBorder = -1;
  Integer FApplicationMenuButton = -1;
  Integer FApplicationMenuContentFooter = -1;
  Integer FApplicationMenuContentHeader = -1;
  // Value initialisation gives nine zeros, so before any cut no state has a part. Do not change
  // this to -1 to match the single parts, because in a states array a value other than 0 counts as
  // a part.
  TStatesArray FButtonGroup{};
  Integer FDropDownBorder = -1;
  Integer FDropDownGalleryBottomSizeGrip = -1;
  Integer FDropDownGalleryTopSizeGrip = -1;
  // A single field for two slots, the top and the bottom vertical grip, while the size grips above
  // have one field each.
  Integer FDropDownGalleryVerticalSizeGrip = -1;
  TStatesArray FEditButtons{};
  TStatesArray FLaunchButtonDefaultGlyphs{};
  TStatesArray FMarkTruncated{};
  Integer FMenuContent = -1;
  Integer FMenuGlyph = -1;
  Integer FMenuMark = -1;
  Integer FMenuSeparatorHorz = -1;
  Integer FMenuSeparatorVert = -1;
  Integer FProgressSubstrate = -1;
  Integer FScrollArrow = -1;
  Integer FTabSeparator = -1;
  Integer FHelpButton = -1;
  TTwoStateArray FPinButtonGlyphs{-1, -1};  // [checked]
  // State and form activity vary independently, so each of the two activities has a full set of
  // nine states.
  TStatesArray FQATGroupButtonActive{};
  TStatesArray FQATGroupButtonInactive{};
  Integer FScreenTip = -1;

 private:
  // A plain integer with no locking, which is enough because skins are used on the main thread
  // alone.
  Integer FReferenceCount = 0;
  // Starts false, so a new skin counts as running on a full-colour screen until the flag is
  // updated.
  bool FLowColors = false;
  // Filled by CutFamily and read by PartsOf. The key is the family name without its sheet kind, so
  // a name must not occur on two of the sheets a skin cuts, or the families would share one entry.
  std::map<std::string, TStatesArray> FFamilyParts;
};

// A skin whose elements are parts cut from PNG sprite sheets; every
// operation falls back to the system-colour look on 8-bit screens.
class TzqCustomRibbonTexturedSkin : public TzqCustomRibbonSkin {
  QV_CLASS(TzqCustomRibbonTexturedSkin, TzqCustomRibbonSkin)
 public:
  TzqCustomRibbonTexturedSkin();
  // A helper of this class and not a slot of the interface, so a derived skin cannot override it.
  // It draws the icon's glyph apart from the background, which lets other code put the glyph over
  // a background of its own.
  void DrawBorderIconGlyph(HDC DC, const TRect& R, TzqBorderDrawIcon AIcon, TzqBorderIconState AState);

  // The overrides from here on replace the system-colour drawing. Slots missing from the list,
  // such as DrawScreenTip and DrawKeyTip, keep the base version, which is why part fields like
  // FScreenTip are declared in the base class.
  void DrawApplicationButton(HDC DC, const TRect& R, TzqApplicationButtonState AState) override;
  void DrawArrowDown(HDC DC, const TRect& R, Integer AState) override;
  void DrawButtonGroupBorderLeft(HDC DC, const TRect& R) override;
  void DrawButtonGroupBorderMiddle(HDC DC, const TRect& R, Integer AState) override;
  void DrawButtonGroupBorderRight(HDC DC, const TRect& R) override;
  void DrawButtonGroupSplitButtonSeparator(HDC DC, const TRect& R, Integer AState) override;
  void DrawCollapsedToolbarBackground(HDC DC, const TRect& R, Integer AState) override;
  void DrawCollapsedToolbarGlyphBackground(HDC DC, const TRect& R, Integer AState) override;
  void DrawContextBackground(HDC DC, const TRect& R, TColor AColor) override;
  void DrawContextBackgroundGlass(HDC DC, const TRect& R, TColor AColor) override;
  void DrawContextTabBackground(HDC DC, const TRect& R, TzqRibbonTabState AState, TColor AColor) override;
  void DrawContextTabGroupsArea(HDC DC, const TRect& R, bool AIsQATAtBottom, bool AIsInPopup) override;
  void DrawContextTabSeparator(HDC DC, const TRect& R, bool ABeginGroup) override;
  void DrawDropDownGalleryBottomSizingBand(HDC DC, const TRect& R) override;
  void DrawDropDownGalleryTopSizingBand(HDC DC, const TRect& R) override;
  void DrawFormBorders(HDC DC, const TRect& ABordersWidth, Integer ACaptionHeight,
                       const TzqRibbonFormData& AData) override;
  void DrawFormBorderIcon(HDC DC, const TRect& R, TzqBorderDrawIcon AIcon, TzqBorderIconState AState) override;
  void DrawFormCaption(HDC DC, const TRect& R, const TzqRibbonFormData& AData, bool ARibbonHidden) override;
  void DrawFormStatusBarPart(HDC DC, const TRect& R, bool AIsLeft, bool AIsActive, bool AIsRaised,
                             bool AIsRectangular) override;
  void DrawGalleryFilterBandBackground(HDC DC, const TRect& R) override;
  void DrawGalleryGroupHeaderBackground(HDC DC, const TRect& R) override;
  void DrawGroupScrollButton(HDC DC, const TRect& R, bool ALeft, Integer AState) override;
  void DrawTabScrollButton(HDC DC, const TRect& R, bool ALeft, Integer AState) override;
  void DrawInRibbonGalleryScrollBarButton(HDC DC, const TRect& R, TzqInRibbonGalleryScrollBarButtonKind AButtonKind,
                                          Integer AState) override;
  void DrawLargeButton(HDC DC, const TRect& R, Integer AState) override;
  void DrawLargeButtonGlyphBackground(HDC DC, const TRect& R, Integer AState) override;
  void DrawLargeButtonDropButton(HDC DC, const TRect& R, Integer AState) override;
  void DrawLaunchButtonBackground(HDC DC, const TRect& R, Integer AState) override;
  void DrawLaunchButtonDefaultGlyph(HDC DC, const TRect& R, Integer AState) override;
  void DrawMarkArrow(HDC DC, const TRect& R, Integer AState) override;
  void DrawCaptionMarkArrow(HDC DC, const TRect& R, Integer AState) override;
  void DrawMDIButton(HDC DC, const TRect& R, TzqBarMDIButton AButton, TcxButtonState AState) override;
  void DrawMDIButtonGlyph(HDC DC, const TRect& R, TzqBarMDIButton AButton, TcxButtonState AState) override;
  void DrawMenuArrowDown(HDC DC, const TRect& R) override;
  void DrawMenuArrowRight(HDC DC, const TRect& R) override;
  void DrawMenuCheck(HDC DC, const TRect& R, Integer AState) override;
  void DrawMenuCheckMark(HDC DC, const TRect& R, Integer AState) override;
  void DrawMenuDetachCaption(HDC DC, const TRect& R, Integer AState) override;
  void DrawMenuScrollArea(HDC DC, const TRect& R, Integer AState) override;
  void DrawProgressSolidBand(HDC DC, const TRect& R) override;
  void DrawProgressSubstrate(HDC DC, const TRect& R) override;
  void DrawProgressDiscreteBand(HDC DC, const TRect& R) override;
  void DrawQuickAccessToolbarDefaultGlyph(HDC DC, const TRect& R) override;
  void DrawQuickAccessToolbarPopup(HDC DC, const TRect& R) override;
  void DrawRibbonClientTopArea(HDC DC, const TRect& R) override;
  void DrawSmallButton(HDC DC, const TRect& R, Integer AState) override;
  void DrawSmallButtonGlyphBackground(HDC DC, const TRect& R, Integer AState) override;
  void DrawSmallButtonDropButton(HDC DC, const TRect& R, Integer AState) override;
  void DrawStatusBar(HDC DC, const TRect& R) override;
  void DrawStatusBarGripBackground(HDC DC, const TRect& R) override;
  void DrawStatusBarPanelSeparator(HDC DC, const TRect& R) override;
  void DrawStatusBarToolbarSeparator(HDC DC, const TRect& R) override;
  void DrawStatusBarPanel(HDC DC, const TRect& Bounds, const TRect& R, bool AIsLowered) override;
  void DrawTab(HDC DC, const TRect& R, TzqRibbonTabState AState) override;
  void DrawTabGroupBackground(HDC DC, const TRect& R, Integer AState, bool AIsInPopup) override;
  void DrawTabGroupHeaderBackground(HDC DC, const TRect& R, Integer AState, bool AIsInPopup) override;
  void DrawTabGroupsArea(HDC DC, const TRect& R, bool AIsQATAtBottom, bool AIsInPopup) override;
  // The answer with the low-colour test applied, while TexturedPartColor gives the table's answer
  // without it. The leaf skins override this method again for colours of their own and can call it
  // for the others.
  TColor GetPartColor(Integer APart, Integer AState = 0) override;

 protected:
  // Nine of the base's cutting steps are overridden here. CutScreenTipParts and
  // CutScrollArrowParts are not, so those parts come from the base's own code.
  void CutCommonParts(GpImage* ABitmap) override;
  void CutColorSchemeParts(GpImage* ABitmap) override;
  void CutFormParts(GpImage* ABitmap) override;
  void CutMenuParts(GpImage* ABitmap) override;
  void CutButtonParts(GpImage* ABitmap) override;
  void CutApplicationMenuParts(GpImage* ABitmap) override;
  void CutGalleryParts(GpImage* ABitmap) override;
  void CutQuickAccessToolbarParts(GpImage* ABitmap) override;
  void CutTabParts(GpImage* ABitmap) override;
  // The first of the cutting groups introduced at this level. They are virtual so that a later
  // layer can replace a single group, as the 2010 skin does with CutBorderIconParts.
  virtual void CutApplicationButtonParts(GpImage* ABitmap);
  virtual void CutBorderIconParts(GpImage* ABitmap);
  virtual void CutCollapsedToolbarParts(GpImage* ABitmap);
  virtual void CutContextParts(GpImage* ABitmap);
  virtual void CutTabGroupParts(GpImage* ABitmap);
  virtual void CutFormBorderParts(GpImage* ABitmap);
  virtual void CutGalleryScrollButtonParts(GpImage* ABitmap);
  virtual void CutGalleryScrollGlyphParts(GpImage* ABitmap);
  virtual void CutScrollButtonParts(GpImage* ABitmap);
  virtual void CutStatusBarParts(GpImage* ABitmap);
  // Not virtual, and separate from CutBorderIconParts, so a skin that replaces the icon
  // backgrounds can still call this for the glyphs.
  void CutBorderIconGlyphs(GpImage* ABitmap);
  void CutButtonStateParts(GpImage* ABitmap);
  // The textured table's answer, before the low-colour test.
  TColor TexturedPartColor(Integer APart, Integer AState);
  // An entry of a states array drawn as a plain part (0: none).
  void DrawStateEntry(const TStatesArray& AParts, Integer AState, HDC DC, const TRect& R);

  // Each entry is written out because a shorter initialiser would leave the others at 0, and 0
  // counts as a part index in this array, unlike in a states array.
  TThreeStateArray FApplicationButton{-1, -1, -1};
  TStatesArray FArrowsDown{};
  // Five icons with four glyphs each make 20 entries. The last glyph state of bdiHelp (4) lies at
  // 4 x 4 + 3 = 19, the end of the array.
  std::array<Integer, 20> FBorderIconGlyph{};  // [icon x 4 + glyph state]
  // There is no index for the icon, so the icons share one set of backgrounds and differ by glyph.
  // The 2010 skin adds FCloseButton for the icon that needs its own.
  TThreeStateArray FBorderIcons{-1, -1, -1};
  // For example, an inactive form with thin borders gives 1 x 2 + 1 = 3, and an active one without
  // them gives 0.
  TFourStateArray FBottomBorderThick{-1, -1, -1, -1};  // [thin x 2 + inactive]
  TTwoStateArray FBottomBorderThin{-1, -1};
  Integer FButtonGroupBorderLeft = -1;
  Integer FButtonGroupBorderRight = -1;
  TStatesArray FButtonGroupBorderMiddle{};
  TStatesArray FButtonGroupSplitButtonSeparator{};
  TTwoStateArray FCaption{-1, -1};
  TTwoStateArray FCaptionLeftBorder{-1, -1};
  TTwoStateArray FCaptionRightBorder{-1, -1};
  TTwoStateArray FCaptionZoomed{-1, -1};
  TStatesArray FCollapsedToolbarGlyphBackgrounds{};
  TStatesArray FCollapsedToolbars{};
  Integer FContextBackground = -1;
  Integer FContextBackgroundGlass = -1;
  // Two entries where FTabGroupsArea has three, so an index worked out for that array may run past
  // the end of this one.
  TTwoStateArray FContextTabGroupsArea{-1, -1};
  // One entry for each TzqRibbonTabState, in the order of that enumeration.
  std::array<Integer, 5> FContextTabIndex{-1, -1, -1, -1, -1};
  TTwoStateArray FContextTabSeparator{-1, -1};
  Integer FDropDownGalleryBottomSizingBand = -1;
  Integer FDropDownGalleryTopSizingBand = -1;
  // Three flags packed into an index from 0 to 7. A rectangular, active, raised part is 1 x 4 + 0
  // x 2 + 1 = 5, and a rounded, inactive, lowered one is 2. DrawFormStatusBarPart receives
  // AIsActive, so that flag has to be negated. AIsLeft chooses between this array and the next.
  std::array<Integer, 8> FFormStatusBarLeftParts{};  // [rectangular x 4 + inactive x 2 + raised]
  std::array<Integer, 8> FFormStatusBarRightParts{};
  Integer FGalleryFilterBand = -1;
  Integer FGalleryGroupHeader = -1;
  // A right button that is hot has index 0 x 3 + 1 = 1, and a left one that is pressed has 1 x 3 +
  // 2 = 5. The nine bar part states have to be reduced to these three looks before the index is
  // formed.
  std::array<Integer, 6> FGroupScrollButtons{};  // [left x 3 + normal, hot, pressed]
  TStatesArray FInRibbonGalleryScrollBarLineUpButton{};
  TStatesArray FInRibbonGalleryScrollBarLineDownButton{};
  TStatesArray FInRibbonGalleryScrollBarDropDownButton{};
  TStatesArray FInRibbonGalleryScrollBarLineUpButtonGlyph{};
  TStatesArray FInRibbonGalleryScrollBarLineDownButtonGlyph{};
  TStatesArray FInRibbonGalleryScrollBarDropDownButtonGlyph{};
  TStatesArray FLargeButtonDropButtons{};
  TStatesArray FLargeButtonGlyphBackgrounds{};
  TStatesArray FLargeButtons{};
  TStatesArray FLaunchButtonBackgrounds{};
  TTwoStateArray FLeftBorder{-1, -1};
  TTwoStateArray FRightBorder{-1, -1};
  TStatesArray FMarkArrow{};
  TStatesArray FCaptionMarkArrow{};
  Integer FMenuArrowDown = -1;
  Integer FMenuArrowRight = -1;
  TStatesArray FMenuCheck{};
  TStatesArray FMenuCheckMark{};
  TStatesArray FMenuDetachCaption{};
  TStatesArray FMenuScrollArea{};
  Integer FProgressDiscreteBand = -1;
  Integer FProgressSolidBand = -1;
  Integer FQATDefaultGlyph = -1;
  Integer FQATPopup = -1;
  Integer FRibbonTopArea = -1;
  TStatesArray FSmallButtonDropButtons{};
  TStatesArray FSmallButtonGlyphBackgrounds{};
  TStatesArray FSmallButtons{};
  Integer FStatusBar = -1;  // also the lowered panel
  // Raised panels have a part of their own, while lowered ones reuse FStatusBar, so replacing the
  // status bar's picture changes the lowered panels as well.
  Integer FStatusBarPanelRaised = -1;
  Integer FStatusBarPanelSeparator = -1;
  Integer FStatusBarGripBackground = -1;
  Integer FStatusBarToolbarSeparator = -1;
  // DrawTabGroupsArea receives two flags, but there is no entry for a popup combined with a
  // toolbar below, so one flag has to take precedence when both are set.
  TThreeStateArray FTabGroupsArea{-1, -1, -1};  // [normal, toolbar below, in popup]
  std::array<Integer, 5> FTabIndex{-1, -1, -1, -1, -1};
  // Six entries like FGroupScrollButtons: two directions with three looks each.
  std::array<Integer, 6> FTabScrollButtons{};
  TStatesArray FToolbar{};
  TStatesArray FToolbarHeader{};
};

// The 2010 look: tabs for the application button, a backstage view, tinted
// context masks and MDI glyphs of their own.
class TzqCustomRibbon2010Skin : public TzqCustomRibbonTexturedSkin {
  QV_CLASS(TzqCustomRibbon2010Skin, TzqCustomRibbonTexturedSkin)
 public:
  TzqCustomRibbon2010Skin();
  // This one override moves CommonSheet, SchemeSheet and FormSheet to the 2010 rows, so the
  // inherited cutting methods need no copies for the new style. A family they ask for must then
  // exist on the 2010 sheet too.
  TzqRibbonStyle GetRibbonStyle() override { return rs2010; }
  // A slot that begins at this level, so it can be called just through a 2010 skin. All three
  // built-in 2010 skins replace the default.
  virtual void DrawCaptionSeparatorLine(HDC DC, const TRect& R);
  // APart drawn into a clear bitmap, every pixel not fully transparent
  // taking AColor with its own alpha, and the bitmap blended onto DC at R.
  void DrawColorizedPart(Integer APart, HDC DC, TColor AColor, const TRect& R);

  void DrawApplicationMenuBackground(HDC DC, const TRect& R, const TRect& AContentRect) override;
  void DrawBackstageViewFrame(HDC DC, const TRect& R) override;
  void DrawBackstageViewMenuBackground(HDC DC, const TRect& R) override;
  void DrawBackstageViewMenuButton(HDC DC, const TRect& R, Integer AState) override;
  void DrawBackstageViewTabButton(HDC DC, const TRect& R, Integer AState) override;
  void DrawButtonGroup(HDC DC, const TRect& R, Integer AState) override;
  // The context's colour arrives with the drawing call and can be any value, so the 2010 look
  // keeps one mask and tints it through DrawColorizedPart in place of a picture for each colour.
  void DrawContextBackground(HDC DC, const TRect& R, TColor AColor) override;
  void DrawContextBackgroundGlass(HDC DC, const TRect& R, TColor AColor) override;
  void DrawContextTabBackground(HDC DC, const TRect& R, TzqRibbonTabState AState, TColor AColor) override;
  void DrawContextTabGroupsArea(HDC DC, const TRect& R, bool AIsQATAtBottom, bool AIsInPopup) override;
  void DrawFormBorderIcon(HDC DC, const TRect& R, TzqBorderDrawIcon AIcon, TzqBorderIconState AState) override;
  void DrawFormCaption(HDC DC, const TRect& R, const TzqRibbonFormData& AData, bool ARibbonHidden) override;
  void DrawItemSeparator(HDC DC, const TRect& R, bool AHorizontal) override;
  void DrawMenuExtraSeparator(HDC DC, const TRect& R, bool AHorizontal) override;
  void DrawMDIButtonGlyph(HDC DC, const TRect& R, TzqBarMDIButton AButton, TcxButtonState AState) override;
  void DrawMinimizeRibbonButtonGlyph(HDC DC, const TRect& R, TcxButtonState AState,
                                     TzqRibbonMinimizeButtonGlyph AGlyph) override;
  void DrawQuickAccessToolbar(HDC DC, const TRect& R, bool ABellow, bool ANonClientDraw, bool AHasApplicationButton,
                              bool AIsActive, bool ADontUseAero) override;
  void DrawRibbonTopFrameArea(HDC DC, const TRect& R, bool AUseAeroGlass) override;
  void DrawSeparatorLine(HDC DC, const TRect& R) override;
  void DrawTabGroupBackground(HDC DC, const TRect& R, Integer AState, bool AIsInPopup) override;
  void DrawTabGroupHeaderBackground(HDC DC, const TRect& R, Integer AState, bool AIsInPopup) override;
  TRect GetApplicationMenuContentOffset(const TRect& ATabsBounds) override;
  TSize GetApplicationMenuGlyphSize() override;
  TFontStyles GetContextFontStyle(const TFontStyles& ACurrentFontStyle) override;
  // The middle step of the colour look-up. An inherited call from a 2010 leaf skin lands here
  // first, and the textured table is reached only if this method passes the question on.
  TColor GetPartColor(Integer APart, Integer AState = 0) override;
  TRect GetPartContentOffsets(Integer APart) override;
  Integer GetPartOffset(Integer APart) override;
  Integer GetQuickAccessToolbarMarkButtonOffset(bool AHasApplicationButton, bool ABelow) override;
  Integer GetQuickAccessToolbarOverrideWidth(bool AHasApplicationButton, bool AUseAeroGlass) override;
  TRect GetWindowBordersWidth(bool AHasStatusBar) override;

 protected:
  // Overridden once for the three 2010 skins, which differ in their scheme and form sheets but not
  // in this one.
  void LoadCommonBitmap(TzqGPImage* AImage) override;
  void CutCommonParts(GpImage* ABitmap) override;
  void CutColorSchemeParts(GpImage* ABitmap) override;
  void CutFormParts(GpImage* ABitmap) override;
  void CutMenuParts(GpImage* ABitmap) override;
  void CutTabParts(GpImage* ABitmap) override;
  void CutBorderIconParts(GpImage* ABitmap) override;
  // The textured layer has no such step, because MDI glyphs of their own belong to the 2010 look.
  // It is virtual, so a derived skin can supply another set.
  virtual void CutMDIButtonGlyphParts(GpImage* ABitmap);
  void CutBackstageViewParts(GpImage* ABitmap);

  Integer FBackstageViewFrame = -1;
  Integer FBackstageViewMenuBackground = -1;
  // Two entries only, so the Integer state that DrawBackstageViewMenuButton receives has to be
  // mapped before it is used as an index.
  TTwoStateArray FBackstageViewMenuButton{-1, -1};
  Integer FBackstageViewTabArrow = -1;
  // Four entries for nine possible bar part states. Operator [] of std::array does not check its
  // range, so an unmapped state such as 8 would read past the end.
  TFourStateArray FBackstageViewTabs{-1, -1, -1, -1};
  // Three looks for the close icon alone, laid out like FBorderIcons, which serves the other
  // icons.
  TThreeStateArray FCloseButton{-1, -1, -1};
  Integer FContextBackgroundMask = -1;
  // One mask for each TzqRibbonTabState, meant for DrawColorizedPart. Drawn as plain parts they
  // would show the mask's own pixels and not the context's colour.
  std::array<Integer, 5> FContextTabMaskIndex{-1, -1, -1, -1, -1};
  TTwoStateArray FItemsSeparator{-1, -1};               // [horizontal]
  // Three buttons with four glyph states fill the 12 entries: button 2 in glyph state 3 is 2 x 4 +
  // 3 = 11. The index relies on the TzqBarMDIButton values running from 0 to 2.
  std::array<Integer, 12> FMDIButtonGlyphs{};           // [button x 4 + glyph state]
  // A disabled rmbPin has index 2 x 2 + 1 = 5, the last entry, so a fourth glyph would need a
  // longer array.
  std::array<Integer, 6> FMinimizeRibbonButtonGlyph{};  // [glyph x 2 + disabled]
  Integer FTabsAreaOnGlass = -1;
};

// The six built-in skins.
class TzqBlueRibbonSkin : public TzqCustomRibbonTexturedSkin {
  QV_CLASS(TzqBlueRibbonSkin, TzqCustomRibbonTexturedSkin)
 public:
  // The 2010 blue skin returns the same text, so a display name does not identify a skin without
  // its style.
  String GetSkinDisplayName() override { return u"Blue"; }
  void DrawRibbonTopFrameAreaSeparator(HDC DC, const TRect& R) override;
  void GetApplicationMenuContentColors(TColor& AInnerBorder, TColor& AOuterBorder, TColor& ASideFill) override;
  TColor GetPartColor(Integer APart, Integer AState = 0) override;

 protected:
  void LoadColorSchemeBitmap(TzqGPImage* AImage) override;
  void LoadFormBitmap(TzqGPImage* AImage) override;
};

// Adds colours, two sheets and a name to the textured skin. It overrides no Cut method, so its
// sheets must have their cells at the same places as those of the other 2007 skins.
class TzqBlackRibbonSkin : public TzqCustomRibbonTexturedSkin {
  QV_CLASS(TzqBlackRibbonSkin, TzqCustomRibbonTexturedSkin)
 public:
  String GetSkinDisplayName() override { return u"Black"; }
  void DrawRibbonTopFrameAreaSeparator(HDC DC, const TRect& R) override;
  void GetApplicationMenuContentColors(TColor& AInnerBorder, TColor& AOuterBorder, TColor& ASideFill) override;
  TColor GetPartColor(Integer APart, Integer AState = 0) override;

 protected:
  void LoadColorSchemeBitmap(TzqGPImage* AImage) override;
  void LoadFormBitmap(TzqGPImage* AImage) override;
};

// Derives from the black skin and not from the textured layer. It overrides every method the black
// skin declares, but an inherited call from one of them runs the black version, so a change to the
// black colours can show up here.
class TzqSilverRibbonSkin : public TzqBlackRibbonSkin {
  QV_CLASS(TzqSilverRibbonSkin, TzqBlackRibbonSkin)
 public:
  String GetSkinDisplayName() override { return u"Silver"; }
  void DrawRibbonTopFrameAreaSeparator(HDC DC, const TRect& R) override;
  void GetApplicationMenuContentColors(TColor& AInnerBorder, TColor& AOuterBorder, TColor& ASideFill) override;
  TColor GetPartColor(Integer APart, Integer AState = 0) override;

 protected:
  void LoadColorSchemeBitmap(TzqGPImage* AImage) override;
  void LoadFormBitmap(TzqGPImage* AImage) override;
};

// Besides what a 2007 leaf supplies, a 2010 leaf also replaces the caption separator line and the
// tab area's background. Its sheets must follow the 2010 cell layout, since the cutting is
// inherited.
class TzqBlueRibbon2010Skin : public TzqCustomRibbon2010Skin {
  QV_CLASS(TzqBlueRibbon2010Skin, TzqCustomRibbon2010Skin)
 public:
  String GetSkinDisplayName() override { return u"Blue"; }
  void DrawCaptionSeparatorLine(HDC DC, const TRect& R) override;
  void DrawRibbonTopFrameAreaSeparator(HDC DC, const TRect& R) override;
  void DrawTabAreaBackground(HDC DC, const TRect& R, bool AActive, bool AUseAeroGlass) override;
  void GetApplicationMenuContentColors(TColor& AInnerBorder, TColor& AOuterBorder, TColor& ASideFill) override;
  TColor GetPartColor(Integer APart, Integer AState = 0) override;

 protected:
  void LoadColorSchemeBitmap(TzqGPImage* AImage) override;
  void LoadFormBitmap(TzqGPImage* AImage) override;
};

// Derives from the 2010 layer directly, unlike its 2007 namesake, so changes to the black 2010
// skin do not reach it.
class TzqSilverRibbon2010Skin : public TzqCustomRibbon2010Skin {
  QV_CLASS(TzqSilverRibbon2010Skin, TzqCustomRibbon2010Skin)
 public:
  String GetSkinDisplayName() override { return u"Silver"; }
  void DrawCaptionSeparatorLine(HDC DC, const TRect& R) override;
  void DrawRibbonTopFrameAreaSeparator(HDC DC, const TRect& R) override;
  void DrawTabAreaBackground(HDC DC, const TRect& R, bool AActive, bool AUseAeroGlass) override;
  void GetApplicationMenuContentColors(TColor& AInnerBorder, TColor& AOuterBorder, TColor& ASideFill) override;
  TColor GetPartColor(Integer APart, Integer AState = 0) override;

 protected:
  void LoadColorSchemeBitmap(TzqGPImage* AImage) override;
  void LoadFormBitmap(TzqGPImage* AImage) override;
};

// Overrides the same methods as the other two 2010 leaf skins, and DrawMenuExtraSeparator in
// addition.
class TzqBlackRibbon2010Skin : public TzqCustomRibbon2010Skin {
  QV_CLASS(TzqBlackRibbon2010Skin, TzqCustomRibbon2010Skin)
 public:
  String GetSkinDisplayName() override { return u"Black"; }
  void DrawCaptionSeparatorLine(HDC DC, const TRect& R) override;
  void DrawRibbonTopFrameAreaSeparator(HDC DC, const TRect& R) override;
  void DrawTabAreaBackground(HDC DC, const TRect& R, bool AActive, bool AUseAeroGlass) override;
  // The other 2010 skins keep the version of TzqCustomRibbon2010Skin, so a change made there does
  // not show in this skin unless this override calls it.
  void DrawMenuExtraSeparator(HDC DC, const TRect& R, bool AHorizontal) override;
  void GetApplicationMenuContentColors(TColor& AInnerBorder, TColor& AOuterBorder, TColor& ASideFill) override;
  TColor GetPartColor(Integer APart, Integer AState = 0) override;

 protected:
  void LoadColorSchemeBitmap(TzqGPImage* AImage) override;
  void LoadFormBitmap(TzqGPImage* AImage) override;
};

namespace zqRibbonSkins {

// Sides of DrawFrame.
constexpr Integer SideLeft = 1, SideTop = 2, SideRight = 4, SideBottom = 8, AllSides = 15;
// ASides is a sum of the Side constants. A frame open at the top is 1 + 4 + 8 = 13, and one with
// just its left and right edges is 5. The values are single bits, so they can be combined with |
// as well.
void DrawFrame(HDC DC, const TRect& R, TColor AFillColor, Integer ABorderWidth, Integer ASides, TColor ABorderColor);
// Draws from a bar part state alone, with no part index and no skin object, so it works where no
// parts have been cut.
void DrawLowColorState(HDC DC, const TRect& R, Integer AState);
// Has no style to go by, so it can tell two skins apart only by a name that differs between the
// styles.
TzqCustomRibbonSkin* FindRibbonSkinByName(const String& AName);
// The style settles which of two skins of one name is meant, as Blue, Black and Silver each exist
// for 2007 and for 2010.
TzqCustomRibbonSkin* FindRibbonSkin(const String& AName, TzqRibbonStyle AStyle);
// R filled with one colour (converted to RGB).
void FillRectColor(HDC DC, const TRect& R, TColor AColor);

}  // namespace zqRibbonSkins
