// Resolving a skin's named parts into fields, with red-cross placeholders
// for required parts the skin lacks.

#include "ui/skins/zqSkinInfo.h"

#include <initializer_list>

#include "core/ScopeGuard.h"
#include "framework/Graphics.h"
#include "platform/WinGdi.h"
#include "ui/foundation/zqGDIPlusClasses.h"

QV_CLASS_IMPL(TzqSkinScrollInfo, TObject)
QV_CLASS_IMPL(TzqSkinInfo, TcxIUnknownObject)

namespace {

using TSkinInfoElementField = TzqSkinElement* TzqSkinInfoFields::*;

// One row of a lookup table. Field is a pointer to member, so a loop can store the part it found
// with this->*(e.Field); Name is the key looked up in the skin group. Rows that leave out Optional
// get false. Where the loop passes !e.Optional, a missing part then becomes a placeholder, whereas
// a row marked true gives null.
struct TSkinInfoElementEntry {
  TSkinInfoElementField Field;
  const char16_t* Name;
  bool Optional = false;
};

using SkinInfoF = TzqSkinInfoFields;

// The strings are the keys looked up in the skin and often differ from the field: BarDrag is found
// as "BarDragGrip", PopupMenuSplitButton as "PopupMenuDropDownButtonLabel". Changing a string
// changes which part is found. MainMenuCustomize and MainMenuDrag are optional, so code that uses
// them must expect null.
const TSkinInfoElementEntry SkinInfoBarsElements[] = {
    {&SkinInfoF::Bar, u"Bar"},
    {&SkinInfoF::BarCustomize, u"BarCustomize"},
    {&SkinInfoF::BarCustomizeVertical, u"BarCustomizeVertical"},
    {&SkinInfoF::BarDrag, u"BarDragGrip"},
    {&SkinInfoF::BarDragVertical, u"BarDragGripVertical"},
    {&SkinInfoF::BarMDIButtonClose, u"MDIButtonClose"},
    {&SkinInfoF::BarMDIButtonMinimize, u"MDIButtonMinimize"},
    {&SkinInfoF::BarMDIButtonRestore, u"MDIButtonRestore"},
    {&SkinInfoF::BarSeparator, u"BarSeparator"},
    {&SkinInfoF::BarVertical, u"BarVertical"},
    {&SkinInfoF::BarVerticalSeparator, u"BarSeparatorVertical"},
    {&SkinInfoF::Dock, u"Dock"},
    {&SkinInfoF::FloatingBar, u"FloatBar"},
    {&SkinInfoF::ItemSeparator, u"ItemSeparator"},
    {&SkinInfoF::LinkBorderPainter, u"LinkStatic"},
    {&SkinInfoF::LinkSelected, u"LinkSelected"},
    {&SkinInfoF::MainMenu, u"MainMenu"},
    {&SkinInfoF::MainMenuCustomize, u"MainMenuCustomize", true},
    {&SkinInfoF::MainMenuDrag, u"MainMenuDrag", true},
    {&SkinInfoF::MainMenuLinkSelected, u"MainMenuLinkSelected"},
    {&SkinInfoF::MainMenuVertical, u"MainMenuVertical"},
    {&SkinInfoF::PopupMenu, u"PopupMenu"},
    {&SkinInfoF::PopupMenuCheck, u"PopupMenuCheck"},
    {&SkinInfoF::PopupMenuExpandButton, u"PopupMenuExpandButton"},
    {&SkinInfoF::PopupMenuLinkSelected, u"PopupMenuLinkSelected"},
    {&SkinInfoF::PopupMenuSeparator, u"PopupMenuSeparator"},
    {&SkinInfoF::PopupMenuSideStrip, u"PopupMenuSideStrip"},
    {&SkinInfoF::PopupMenuSideStripNonRecent, u"PopupMenuSideStripNonRecent"},
    {&SkinInfoF::PopupMenuSplitButton, u"PopupMenuDropDownButtonLabel"},
    {&SkinInfoF::PopupMenuSplitButton2, u"PopupMenuDropDownButtonArrow"},
    {&SkinInfoF::ScreenTipWindow, u"ScreenTipWindow"},
    {&SkinInfoF::ScreenTipSeparator, u"ScreenTipSeparator"},
};

// No row is optional, so a part the skin lacks is filled with a placeholder. DockControlCaption is
// also the owner of a colour that is read straight after this table has been resolved.
const TSkinInfoElementEntry SkinInfoDockingElements[] = {
    {&SkinInfoF::DockControlHideBarButtons, u"TabHeaderAutoHideBar"},
    {&SkinInfoF::DockControlTabButtonHorz, u"TabButtonHorz"},
    {&SkinInfoF::DockControlTabButtonVert, u"TabButtonVert"},
    {&SkinInfoF::DockControlTabHeader, u"TabHeader"},
    {&SkinInfoF::DockControlTabHeaderBackground, u"TabHeaderBackground"},
    {&SkinInfoF::DockControlTabHeaderCloseButton, u"TabHeaderCloseButton"},
    {&SkinInfoF::DockControlTabHeaderLine, u"TabHeaderLine"},
    {&SkinInfoF::DockControlWindowButton, u"DockWindowButton"},
    {&SkinInfoF::DockControlWindowButtonGlyphs, u"DockWindowButtonGlyphs"},
    {&SkinInfoF::DockControlHideBar, u"AutoHideBar"},
    {&SkinInfoF::DockControlHideBarLeft, u"AutoHideBarLeft"},
    {&SkinInfoF::DockControlHideBarRight, u"AutoHideBarRight"},
    {&SkinInfoF::DockControlHideBarBottom, u"AutoHideBarBottom"},
    {&SkinInfoF::DockControlCaption, u"DockWindowCaption"},
    {&SkinInfoF::DockControlBorder, u"DockWindowBorder"},
};

// "Item" and "GroupClient" occur in the next table too. They do not clash, because each table is
// looked up inside its own group.
const TSkinInfoElementEntry SkinInfoNavBarElements[] = {
    {&SkinInfoF::NavBarBackgroundColor, u"Background"},
    {&SkinInfoF::NavBarGroupClient, u"GroupClient"},
    {&SkinInfoF::NavBarItem, u"Item"},
    {&SkinInfoF::NavBarGroupHeader, u"GroupHeader"},
};

// Only parts with a field of their own can stand here, since a row's member pointer cannot name an
// array slot. Parts that come in pairs, such as the group and scroll buttons, are looked up one by
// one in ResolveNavigation.
const TSkinInfoElementEntry SkinInfoNavPaneElements[] = {
    {&SkinInfoF::NavPaneCollapseButton, u"CollapseButton"},
    {&SkinInfoF::NavPaneCollapsedGroupClient, u"CollapsedGroupClient"},
    {&SkinInfoF::NavPaneExpandButton, u"ExpandButton"},
    {&SkinInfoF::NavPaneFormBorder, u"PopupBorder"},
    {&SkinInfoF::NavPaneFormSizeGrip, u"PopupSizeGrip"},
    {&SkinInfoF::NavPaneGroupCaption, u"Caption"},
    {&SkinInfoF::NavPaneSplitter, u"Splitter"},
    {&SkinInfoF::NavPaneOverflowPanel, u"OverflowPanel"},
    {&SkinInfoF::NavPaneOverflowPanelItem, u"OverflowPanelItem"},
    {&SkinInfoF::NavPaneOverflowPanelExpandedItem, u"OverflowPanelExpandItem"},
    {&SkinInfoF::NavPaneGroupClient, u"GroupClient"},
    {&SkinInfoF::NavPaneItem, u"Item"},
    {&SkinInfoF::NavPaneSelectedItem, u"ItemSelected"},
};

// The loop over this table calls GetElementByName without its third argument, so Optional is not
// consulted here. Marking a row as optional would need a change to that loop as well.
const TSkinInfoElementEntry SkinInfoSchedulerElements[] = {
    {&SkinInfoF::SchedulerTimeLine, u"DefaultTimeLine"},
    {&SkinInfoF::SchedulerTimeRuler, u"Ruler"},
    {&SkinInfoF::SchedulerMoreButton, u"MoreButton"},
    {&SkinInfoF::SchedulerCurrentTimeIndicator, u"CurrentTimeIndicator"},
    {&SkinInfoF::SchedulerAppointmentMask, u"AppointmentMask"},
    {&SkinInfoF::SchedulerTimeGridCurrentTimeIndicator, u"TimeGridCurrentTimeIndicator"},
};

// Resolved without regard to Optional, like the scheduler table. PageControlHeader must be filled
// before ResolveColors runs, because the four tab text colours are properties of that element.
const TSkinInfoElementEntry SkinInfoPageControlElements[] = {
    {&SkinInfoF::PageControlHeader, u"TabHeader"},
    {&SkinInfoF::PageControlButtonHorz, u"TabButtonHorz"},
    {&SkinInfoF::PageControlButtonVert, u"TabButtonVert"},
    {&SkinInfoF::PageControlCloseButton, u"TabHeaderCloseButton"},
    {&SkinInfoF::PageControlPane, u"TabPane"},
};

// Three rows are optional and may leave null: the pin button glyph, the backstage tab arrow and
// the caption for a hidden ribbon. Several others, among them RibbonFormCaption, RibbonTab and
// RibbonContextualTabHeader, serve later in ResolveRibbon as owners of properties, so this table
// has to be resolved first.
const TSkinInfoElementEntry SkinInfoRibbonElements[] = {
    {&SkinInfoF::RibbonApplicationBackground, u"AppMenuBackground"},
    {&SkinInfoF::RibbonApplicationButton, u"FormAppButton"},
    {&SkinInfoF::RibbonApplicationButton2010, u"FormAppButton2010"},
    {&SkinInfoF::RibbonApplicationFooterBackground, u"AppMenuBackgroundBottom"},
    {&SkinInfoF::RibbonApplicationHeaderBackground, u"AppMenuBackgroundTop"},
    {&SkinInfoF::RibbonExtraPanePinButtonGlyph, u"AppMenuExtraPanePinButtonGlyph", true},
    {&SkinInfoF::RibbonExtraPaneButton, u"AppMenuExtraPaneButton"},
    {&SkinInfoF::RibbonBackstageView, u"BackstageViewBackground"},
    {&SkinInfoF::RibbonBackstageViewImage, u"BackstageViewImage"},
    {&SkinInfoF::RibbonBackstageViewMenu, u"BackstageViewMenuBackground"},
    {&SkinInfoF::RibbonBackstageViewMenuButton, u"BackstageViewMenuButton"},
    {&SkinInfoF::RibbonBackstageViewTab, u"BackstageViewTabHeader"},
    {&SkinInfoF::RibbonBackstageViewTabArrow, u"BackstageViewTabHeaderArrow", true},
    {&SkinInfoF::RibbonCollapsedToolBarBackground, u"TabGroupCollapsed"},
    {&SkinInfoF::RibbonCollapsedToolBarGlyphBackground, u"TabGroupCollapsedBox"},
    {&SkinInfoF::RibbonFormCaption, u"FormCaption"},
    {&SkinInfoF::RibbonFormCaptionRibbonHidden, u"FormCaptionRibbonHidden", true},
    {&SkinInfoF::RibbonMinimizeButtonGlyph, u"MinimizeButtonGlyph"},
    {&SkinInfoF::RibbonTab, u"Tab"},
    {&SkinInfoF::RibbonTabPanel, u"TabPanel"},
    {&SkinInfoF::RibbonTabPanelGroupButton, u"TabGroupButton"},
    {&SkinInfoF::RibbonTabSeparatorLine, u"TabSeparatorLine"},
    {&SkinInfoF::RibbonTabGroup, u"TabGroup"},
    {&SkinInfoF::RibbonTabGroupHeader, u"TabGroupCaption"},
    {&SkinInfoF::RibbonTabGroupItemsSeparator, u"TabGroupItemsSeparator"},
    {&SkinInfoF::RibbonGalleryBackground, u"DropDownGalleryBackground"},
    {&SkinInfoF::RibbonGalleryButtonDown, u"InRibbonGalleryButtonDown"},
    {&SkinInfoF::RibbonGalleryButtonDropDown, u"InRibbonGalleryButtonDropDown"},
    {&SkinInfoF::RibbonGalleryButtonUp, u"InRibbonGalleryButtonUp"},
    {&SkinInfoF::RibbonGalleryGroupCaption, u"DropDownGalleryGroupHeader"},
    {&SkinInfoF::RibbonGalleryPane, u"InRibbonGalleryPane"},
    {&SkinInfoF::RibbonGallerySizingPanel, u"DropDownGallerySizePanel"},
    {&SkinInfoF::RibbonGallerySizeGrips, u"DropDownGallerySizeGrip"},
    {&SkinInfoF::RibbonHeaderBackground, u"TabBackground"},
    {&SkinInfoF::RibbonHeaderBackgroundOnGlass, u"TabBackgroundOnGlass"},
    {&SkinInfoF::RibbonSmallButton, u"Button"},
    {&SkinInfoF::RibbonSplitButtonLeft, u"SplitButtonLeft"},
    {&SkinInfoF::RibbonSplitButtonRight, u"SplitButtonRight"},
    {&SkinInfoF::RibbonKeyTip, u"KeyTip"},
    {&SkinInfoF::RibbonLargeButton, u"LargeButton"},
    {&SkinInfoF::RibbonLargeSplitButtonTop, u"LargeSplitButtonTop"},
    {&SkinInfoF::RibbonLargeSplitButtonBottom, u"LargeSplitButtonBottom"},
    {&SkinInfoF::RibbonButtonArrow, u"ButtonArrow"},
    {&SkinInfoF::RibbonButtonGroup, u"ButtonGroup"},
    {&SkinInfoF::RibbonStatusBarBackground, u"StatusBarBackground"},
    {&SkinInfoF::RibbonStatusBarButton, u"StatusBarButton"},
    {&SkinInfoF::RibbonStatusBarSeparator, u"StatusBarSeparator"},
    {&SkinInfoF::RibbonQuickToolbarBelow, u"QATBelowBackground"},
    {&SkinInfoF::RibbonQuickToolbarButtonGlyph, u"QATButtonGlyph"},
    {&SkinInfoF::RibbonQuickToolbarDropDown, u"QATOverflow"},
    {&SkinInfoF::RibbonQuickToolbarGlyph, u"QATCustomizeButton"},
    {&SkinInfoF::RibbonButtonGroupButton, u"ButtonGroupButton"},
    {&SkinInfoF::RibbonButtonGroupSeparator, u"ButtonGroupSeparator"},
    {&SkinInfoF::RibbonContextualTabLabel, u"ContextualTabLabel"},
    {&SkinInfoF::RibbonContextualTabLabelOnGlass, u"ContextualTabLabelOnGlass"},
    {&SkinInfoF::RibbonContextualTabSeparator, u"ContextualTabSeparator"},
    {&SkinInfoF::RibbonContextualTabHeader, u"ContextualTabHeader"},
    {&SkinInfoF::RibbonContextualTabPanel, u"ContextualTabPanel"},
};

}  // namespace

namespace zqSkinInfo {

// Makes a 32 by 32 picture of a red diagonal cross on a transparent ground. The cross is drawn
// with GDI on a scratch bitmap and then carried over pixel by pixel into a buffer with alpha,
// because GDI lines do not write a usable alpha value. The white ground only has to differ from
// the pen colour.
void MakePlaceholderTexture(TzqPNGImage* AImage) {
  constexpr int size = 32;
  TBitmap bitmap;
  bitmap.SetPixelFormat(pf32bit);
  bitmap.SetSize(size, size);
  HDC dc = bitmap.Canvas()->Handle();
  const RECT all{0, 0, size, size};
  FillRect(dc, &all, HBRUSH(GetStockObject(WHITE_BRUSH)));
  // GDI colours are laid out as 0x00BBGGRR, so 0x0000FF is pure red. The comparison in the pixel
  // loop relies on this same value.
  HPEN pen = CreatePen(PS_SOLID, 2, 0x0000FF);
  HGDIOBJ old = SelectObject(dc, pen);
  // LineTo does not draw its end point, so the first stroke aims at (32, 32), one step beyond the
  // last pixel (31, 31), to reach the corner.
  MoveToEx(dc, 0, 0, nullptr);
  LineTo(dc, size, size);
  MoveToEx(dc, 0, size, nullptr);
  LineTo(dc, size, 0);
  // The old pen goes back first, because a pen must not be deleted while it is selected into a
  // device context.
  SelectObject(dc, old);
  DeleteObject(pen);
  // What the pen drew becomes opaque red; the rest stays clear.
  TRGBColors bits(size_t(size) * size, 0);
  // The buffer holds rows from top to bottom, so pixel (3, 2) lands at 2 * 32 + 3 = 67. Its values
  // are 0xAARRGGBB, the reverse channel order of GetPixel, which is why red reads as 0x0000FF and
  // is written as 0xFFFF0000.
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x)
      if (GetPixel(dc, x, y) == 0x0000FF) bits[size_t(y * size + x)] = 0xFFFF0000u;
  AImage->LoadFromBits(size, size, bits, true);
}

}  // namespace zqSkinInfo

// ---- TzqSkinScrollInfo -------------------------------------------------------------

bool TzqSkinScrollInfo::Draw(HDC DC, const TRect& R, Integer AImageIndex, TzqSkinElementState AState) {
  // Without an element nothing is painted, and the false result tells the caller so.
  if (!FElement) return false;
  FElement->Draw(DC, R, AImageIndex, AState);
  return true;
}

// ---- TzqSkinInfo ---------------------------------------------------------------------

TzqSkinInfo::TzqSkinInfo(TzqSkin* ASkin) {
  // The skin was handed over: a skin that cannot be resolved is freed here.
  auto failed = ScopeFail([&] {
    // The destructor does not run for an object whose constructor throws, so this guard does its
    // work. The listener is removed while the skin still exists; FSkin is null if the failure came
    // before SetSkin stored it.
    if (FSkin) FSkin->RemoveListener(this);
    FSkin = nullptr;
    delete ASkin;
  });
  // Resolving can throw, for instance EInvalidCast from FindProperty when a property has the wrong
  // kind.
  SetSkin(ASkin);
}

// Keeps the pointer aside because SetSkin(nullptr) clears FSkin. The skin is deleted last, after
// this object has stopped listening to it and has dropped the fields that point into it.
TzqSkinInfo::~TzqSkinInfo() {
  TzqSkin* skin = FSkin;
  SetSkin(nullptr);
  delete skin;
}

// Swaps the skin and looks up all parts again; passing the current skin does nothing. The previous
// skin is detached but not deleted, so whoever replaces it must see to its release. Only the
// destructor frees a skin, the one held at that moment.
void TzqSkinInfo::SetSkin(TzqSkin* Value) {
  if (Value == FSkin) return;
  if (FSkin) {
    ReleaseSkinElements();
    FSkin->RemoveListener(this);
  }
  // FSkin has to be set before resolving, since every lookup reads it. With null, resolving only
  // empties the fields.
  FSkin = Value;
  if (FSkin) FSkin->AddListener(this);
  ResolveSkinElements();
}

void TzqSkinInfo::SkinChanged(TzqSkin*) {
  // A placeholder added while resolving changes the skin too; the
  // resolution under way already sees it.
  if (!FResolving) RefreshSkinElements();
}

// Repeats the whole lookup on the same skin. The scroll bar infos are destroyed and made anew, so
// a pointer to one must not be kept across a skin change.
void TzqSkinInfo::RefreshSkinElements() {
  ReleaseSkinElements();
  ResolveSkinElements();
}

// Frees just the scroll bar infos, which this object owns. The other fields are plain pointers
// into the skin and are cleared at the start of ResolveSkinElements.
void TzqSkinInfo::ReleaseSkinElements() {
  for (auto& orientation : FScrollBarElements)
    for (auto& part : orientation) part.reset();
}

// ---- lookups -----------------------------------------------------------------------------

namespace {

// Takes away sosUnused alone and leaves the other states, so a placeholder found again by a later
// lookup still carries sosUnassigned. Null is accepted, which lets GetSkinColor pass on its result
// unchecked.
void SkinInfoMarkUsed(TzqSkinCustomPersistentObject* AObject) {
  if (AObject) AObject->SetState(AObject->State() - TzqSkinObjectStates{sosUnused});
}

}  // namespace

// Returns null only when there is no skin. A group the skin lacks is added empty and marked
// sosUnassigned, so that the placeholders for its required parts have a group to go into.
TzqSkinControlGroup* TzqSkinInfo::GetGroupByName(const String& AName) {
  if (!FSkin) return nullptr;
  TzqSkinControlGroup* group = FSkin->GetGroupByName(AName);
  if (!group) {
    group = FSkin->AddGroup(AName);
    group->SetState(TzqSkinObjectStates{sosUnassigned});
    return group;
  }
  SkinInfoMarkUsed(group);
  return group;
}

TzqSkinElement* TzqSkinInfo::AddPlaceholderElement(TzqSkinControlGroup* AGroup, const String& AName) {
  TzqSkinElement* element = AGroup->AddElement(AName);
  element->BeginUpdate();
  // Pairs with BeginUpdate on every way out, including an exception while the texture is made.
  auto done = ScopeExit([&] { element->CancelUpdate(); });
  element->Image()->SetStates(TzqSkinElementStates(1u << esNormal));
  element->Image()->SetStretch(smStretch);
  zqSkinInfo::MakePlaceholderTexture(element->Image()->Texture());
  element->SetState(TzqSkinObjectStates{sosUnassigned});
  return element;
}

// An existing element is marked as used and returned. For a missing one ARequired decides between
// a placeholder and null; a null group gives null in either case.
TzqSkinElement* TzqSkinInfo::GetElementByName(TzqSkinControlGroup* AGroup, const String& AName, bool ARequired) {
  if (!AGroup) return nullptr;
  TzqSkinElement* element = AGroup->GetElementByName(AName);
  if (!element) return ARequired ? AddPlaceholderElement(AGroup, AName) : nullptr;
  SkinInfoMarkUsed(element);
  return element;
}

// Common path of the typed getters below. Their static_cast is valid only because the class is
// checked here, so each must pass the class it casts to. A null owner or an absent property gives
// null, which lets callers pass an optional element without testing it.
TzqSkinProperty* TzqSkinInfo::FindProperty(TzqSkinPersistent* AOwner, const String& AName, TClass AClass) {
  if (!AOwner) return nullptr;
  TzqSkinProperty* property = AOwner->GetPropertyByName(AName);
  if (!property) return nullptr;
  // A property named as expected but of another kind is a broken skin.
  if (!property->InheritsFrom(AClass)) throw EInvalidCast(u"Invalid class typecast");
  SkinInfoMarkUsed(property);
  return property;
}

TzqSkinColor* TzqSkinInfo::GetColorByName(TzqSkinPersistent* AOwner, const String& AName) {
  return static_cast<TzqSkinColor*>(FindProperty(AOwner, AName, TzqSkinColor::StaticClass()));
}

// Gives the colour itself where GetColorByName gives the property object. clDefault stands for
// both a missing owner and a missing property, so the two cannot be told apart.
TColor TzqSkinInfo::GetColorValue(TzqSkinPersistent* AOwner, const String& AName) {
  TzqSkinColor* color = GetColorByName(AOwner, AName);
  return color ? color->Value() : clDefault;
}

TColor TzqSkinInfo::GetTextColor(TzqSkinElement* AElement) { return AElement ? AElement->TextColor() : clDefault; }

TzqSkinIntegerProperty* TzqSkinInfo::GetIntegerProperty(TzqSkinPersistent* AOwner, const String& AName) {
  return static_cast<TzqSkinIntegerProperty*>(FindProperty(AOwner, AName, TzqSkinIntegerProperty::StaticClass()));
}

TzqSkinBooleanProperty* TzqSkinInfo::GetBooleanProperty(TzqSkinPersistent* AOwner, const String& AName) {
  return static_cast<TzqSkinBooleanProperty*>(FindProperty(AOwner, AName, TzqSkinBooleanProperty::StaticClass()));
}

TzqSkinRectProperty* TzqSkinInfo::GetRectProperty(TzqSkinPersistent* AOwner, const String& AName) {
  return static_cast<TzqSkinRectProperty*>(FindProperty(AOwner, AName, TzqSkinRectProperty::StaticClass()));
}

// Looks in the skin's own colours, not among the properties of a group or element, and so goes
// without the class check of FindProperty.
TzqSkinColor* TzqSkinInfo::GetSkinColor(const String& AName) {
  if (!FSkin) return nullptr;
  TzqSkinColor* color = FSkin->GetColorByName(AName);
  SkinInfoMarkUsed(color);
  return color;
}

// The default is used only when the property is absent; a stored 0 is returned as 0.
Integer TzqSkinInfo::GetIntegerPropertyValue(TzqSkinPersistent* AObject, const String& APropertyName,
                                             Integer ADefaultValue) {
  TzqSkinIntegerProperty* property = GetIntegerProperty(AObject, APropertyName);
  return property ? property->Value() : ADefaultValue;
}

// ---- resolution -----------------------------------------------------------------------------

void TzqSkinInfo::ResolveSkinElements() {
  // Empties every field before the test for a skin, so that without one nothing keeps pointing
  // into the skin held before.
  static_cast<TzqSkinInfoFields&>(*this) = TzqSkinInfoFields{};
  if (!FSkin) return;
  // While this is set SkinChanged does nothing; otherwise each placeholder added below could start
  // another resolution inside this one. The guard clears it on an exception too, or later skin
  // changes would be ignored.
  FResolving = true;
  auto done = ScopeExit([this] { FResolving = false; });
  // Does for a short list written in place what the table loops do for the long ones, honouring
  // Optional in the same way.
  auto list = [this](TzqSkinControlGroup* AGroup, std::initializer_list<TSkinInfoElementEntry> AEntries) {
    for (const TSkinInfoElementEntry& e : AEntries) this->*(e.Field) = GetElementByName(AGroup, e.Name, !e.Optional);
  };
  // Fills consecutive slots from ATarget on, one for each name, and a null name sets its slot to
  // null. The length is not checked, so the target needs at least as many slots as there are
  // names, and their order is the index order of the array.
  auto array = [this](TzqSkinElement** ATarget, TzqSkinControlGroup* AGroup,
                      std::initializer_list<const char16_t*> ANames) {
    for (const char16_t* name : ANames) {
      *ATarget = name ? GetElementByName(AGroup, name) : nullptr;
      ++ATarget;
    }
  };

  // 1. Groups.
  Group_Bars = GetGroupByName(u"Bars");
  Group_Common = GetGroupByName(u"Common");
  Group_Docking = GetGroupByName(u"Docking");
  Group_Editors = GetGroupByName(u"Editors");
  Group_Ribbon = GetGroupByName(u"Ribbon");
  Group_Form = GetGroupByName(u"Form");
  Group_Grid = GetGroupByName(u"Grid");
  Group_Tabs = GetGroupByName(u"PageControl");
  Group_Scheduler = GetGroupByName(u"Scheduler");
  Group_VGrid = GetGroupByName(u"VerticalGrid");
  Group_NavBar = GetGroupByName(u"NavBar");
  Group_NavPane = GetGroupByName(u"NavPane");
  Group_PrintingSystem = GetGroupByName(u"PrintingSystem");

  // 2. Bars.
  for (const TSkinInfoElementEntry& e : SkinInfoBarsElements)
    this->*(e.Field) = GetElementByName(Group_Bars, e.Name, !e.Optional);

  // 3. Form.
  ResolveForms();

  // 4. Docking.
  for (const TSkinInfoElementEntry& e : SkinInfoDockingElements)
    this->*(e.Field) = GetElementByName(Group_Docking, e.Name, !e.Optional);
  // Reads from the element the loop above has just stored, so it cannot move ahead of it.
  DockControlCaptionNonFocusedTextColor = GetColorValue(DockControlCaption, u"InactiveCaptionTextColor");
  if (Group_Docking) {
    // The order is down, horizontal, up. A property the skin does not define counts as no growth.
    DockControlIndents[0] = GetIntegerPropertyValue(Group_Docking, u"ActiveTabHeaderDownGrow", 0);
    DockControlIndents[1] = GetIntegerPropertyValue(Group_Docking, u"ActiveTabHeaderHGrow", 0);
    DockControlIndents[2] = GetIntegerPropertyValue(Group_Docking, u"ActiveTabHeaderUpGrow", 0);
  }

  // 5. Buttons.
  ButtonElements = GetElementByName(Group_Common, u"Button");
  ExpandButton = GetElementByName(Group_Grid, u"PlusMinus");
  if (ButtonElements) ButtonDisabled = GetColorByName(ButtonElements, u"DisabledText");

  // 6 .. 11. Footer, calculator, calendar, check box, clock, edit buttons.
  ResolveEditors();

  // 12. Group boxes.
  list(Group_Common,
       {{&SkinInfoF::GroupBoxClient, u"GroupPanelNoBorder"}, {&SkinInfoF::GroupExpandButton, u"GroupExpandButton"}});
  // The slots run top, bottom, left, right and then the panel without a side. The caption array
  // below keeps the same order.
  array(GroupBoxElements, Group_Common,
        {u"GroupPanelTop", u"GroupPanelBottom", u"GroupPanelLeft", u"GroupPanelRight", u"GroupPanel"});
  // The null in fifth place keeps this array as long as GroupBoxElements while leaving that slot
  // without a caption element.
  array(GroupBoxCaptionElements, Group_Common,
        {u"GroupPanelCaptionTop", u"GroupPanelCaptionBottom", u"GroupPanelCaptionLeft", u"GroupPanelCaptionRight",
         nullptr});

  // 13, 14. Grid lines and rows, indicator images.
  ResolveGrids();

  // 15, 16. NavBar, NavPane, navigator glyphs.
  ResolveNavigation();

  // 17. Scheduler.
  for (const TSkinInfoElementEntry& e : SkinInfoSchedulerElements)
    this->*(e.Field) = GetElementByName(Group_Scheduler, e.Name);
  // In the all-day area and the time grid header, slot 0 is the normal look and slot 1 the
  // selected one.
  array(SchedulerAllDayArea, Group_Scheduler, {u"AllDayArea", u"AllDayAreaSelected"});
  array(SchedulerAppointment, Group_Scheduler, {u"AppointmentRightBorder", u"Appointment"});
  array(SchedulerAppointmentShadow, Group_Scheduler, {u"AppointmentBottomShadow", u"AppointmentRightShadow"});
  array(SchedulerNavigationButtons, Group_Scheduler, {u"NavButtonPrev", u"NavButtonNext"});
  array(SchedulerNavigationButtonsArrow, Group_Scheduler, {u"NavButtonPrevArrow", u"NavButtonNextArrow"});
  array(SchedulerTimeGridHeader, Group_Scheduler, {u"TimeGridHeader", u"TimeGridHeaderSelected"});
  // Slot 1 is "Appointment", slot 0 only its right border. Both properties belong to the former,
  // so the array must be filled first.
  SchedulerAppointmentBorderSize = GetIntegerProperty(SchedulerAppointment[1], u"BorderSize");
  SchedulerAppointmentBorder = GetColorByName(SchedulerAppointment[1], u"SeparatorColor");

  // 18. Headers.
  list(Group_Common, {{&SkinInfoF::Header, u"Header"}, {&SkinInfoF::HeaderSpecial, u"HeaderSpecial"}});

  // 19. Filter.
  FilterPanel = GetElementByName(Group_Grid, u"GridFilterPanel");
  array(FilterButtons, Group_Grid, {u"FilterButton", u"FilterButtonActive"});

  // 20. Page control.
  for (const TSkinInfoElementEntry& e : SkinInfoPageControlElements)
    this->*(e.Field) = GetElementByName(Group_Tabs, e.Name);
  if (Group_Tabs) {
    // The position of a name here is its index in PageControlIndents: slot 0 holds RowIndentFar
    // and slot 7 SelectedHeaderDownGrowBottomRight. Inserting a name would shift the meaning of
    // those after it.
    static const char16_t* const indents[] = {
        u"RowIndentFar",         u"RowIndentNear",  u"SelectedHeaderDownGrow",    u"SelectedHeaderHGrow",
        u"SelectedHeaderUpGrow", u"HeaderDownGrow", u"HeaderDownGrowBottomRight", u"SelectedHeaderDownGrowBottomRight"};
    for (int i = 0; i < 8; ++i) PageControlIndents[i] = GetIntegerPropertyValue(Group_Tabs, indents[i], 0);
  }

  // 21. Progress bars.
  array(ProgressBarElements, Group_Editors,
        {u"ProgressBorder", u"ProgressBorderVert", u"ProgressChunk", u"ProgressChunkVert"});
  // Slot 0 is for text over the empty part of the bar, slot 1 for text over the filled part.
  ProgressBarTextColors[0] = GetColorByName(Group_Editors, u"ProgressBarEmptyTextColor");
  ProgressBarTextColors[1] = GetColorByName(Group_Editors, u"ProgressBarFilledTextColor");

  // 22. Radio buttons.
  RadioGroupButton = GetElementByName(Group_Editors, u"RadioButton");

  // 23. Scroll bars.
  ResolveScrollBars();

  // 24. Ribbon.
  ResolveRibbon();

  // 25 .. 27. Size grip, splitters, track bars.
  SizeGrip = GetElementByName(Group_Common, u"SizeGrip");
  array(Splitter, Group_Common, {u"Splitter", u"SplitterHorz"});
  // Track bars put the vertical part in slot 0 and the other one in slot 1, the opposite of the
  // progress bar elements, where the Vert names come second.
  array(TrackBarTrack, Group_Editors, {u"TrackBarTrackVert", u"TrackBarTrack"});
  array(TrackBarThumb[0], Group_Editors, {u"TrackBarThumbVertUp", u"TrackBarThumbVert", u"TrackBarThumbVertBoth"});
  array(TrackBarThumb[1], Group_Editors, {u"TrackBarThumbUp", u"TrackBarThumb", u"TrackBarThumbBoth"});

  // 28. Screen tips.
  ScreenTipItem = GetColorByName(ScreenTipWindow, u"ScreenTipItem");
  // Both screen tip colours are properties of ScreenTipWindow, which the bars table filled in step
  // 2.
  ScreenTipTitleItem = GetColorByName(ScreenTipWindow, u"ScreenTipTitleItem");

  // 29. Printing.
  list(Group_PrintingSystem, {{&SkinInfoF::PrintingPageBorder, u"PageBorder"},
                              {&SkinInfoF::PrintingPreviewBackground, u"PreviewBackground"}});

  // 30. Layout view.
  list(Group_Grid, {{&SkinInfoF::LayoutViewItem, u"LayoutViewItem"},
                    {&SkinInfoF::LayoutViewRecordExpandButton, u"LayoutViewRecordExpandButton"}});
  // The same slot order as the group boxes: top, bottom, left, right, then the record without a
  // side. The captions again end in a null slot.
  array(LayoutViewRecordElements, Group_Grid,
        {u"LayoutViewRecordTop", u"LayoutViewRecordBottom", u"LayoutViewRecordLeft", u"LayoutViewRecordRight",
         u"LayoutViewRecord"});
  array(LayoutViewRecordCaptionElements, Group_Grid,
        {u"LayoutViewRecordCaptionTop", u"LayoutViewRecordCaptionBottom", u"LayoutViewRecordCaptionLeft",
         u"LayoutViewRecordCaptionRight", nullptr});
  // Stems of property names, indexed by layout element up to leItem. The list must keep the order
  // of that enumeration and have a name for each of its values.
  static const char16_t* const layout[] = {
      u"LayoutViewGroup",     u"LayoutViewGroupWithoutBorders",     u"LayoutViewTabbedGroup",
      u"LayoutViewRootGroup", u"LayoutViewRootGroupWithoutBorders", u"LayoutViewItem"};
  for (int i = 0; i <= leItem; ++i) {
    // The suffix completes the key, so index 0 reads "LayoutViewGroupPadding" and
    // "LayoutViewGroupSpacing". An absent property leaves null, not an empty rectangle.
    LayoutViewElementPadding[i] = GetRectProperty(Group_Grid, String(layout[i]) + u"Padding");
    LayoutViewElementSpacing[i] = GetRectProperty(Group_Grid, String(layout[i]) + u"Spacing");
  }

  // 31. The remaining colours.
  ResolveColors();
}

void TzqSkinInfo::ResolveForms() {
  // Indexed by the icon kind; the null at index 0 is never looked up, because the loop below
  // starts at sfiHelp.
  static const char16_t* const normalIcons[] = {
      nullptr,           u"FormButtonHelp", u"FormButtonMinimize", u"FormButtonMaximize", u"FormButtonRestore",
      u"FormButtonClose"};
  for (auto& icons : FormIcons)
    for (auto& icon : icons) icon = nullptr;
  // Row 0 is for small captions and has a close button only, so its other icons stay null. Row 1
  // holds the icons from sfiHelp to sfiClose.
  FormIcons[0][sfiClose] = GetElementByName(Group_Form, u"SmallFormButtonClose");
  for (int i = sfiHelp; i <= sfiClose; ++i) FormIcons[1][i] = GetElementByName(Group_Form, normalIcons[i]);

  // The columns are left, caption, right, bottom. The two kinds differ only in the caption; the
  // other three names are equal, so both rows point to the same elements.
  static const char16_t* const frames[2][4] = {
      {u"FormFrameLeft", u"SmallFormCaption", u"FormFrameRight", u"FormFrameBottom"},
      {u"FormFrameLeft", u"FormCaption", u"FormFrameRight", u"FormFrameBottom"}};
  for (int kind = 0; kind < 2; ++kind) {
    for (int side = 0; side < 4; ++side) FormFrames[kind][side] = GetElementByName(Group_Form, frames[kind][side]);
    // Border widths come from the sizes of the frame pictures: the left and right ones give their
    // width, the bottom one its height. The top is always 0, as the caption is not counted. Side
    // pictures 4 wide and a bottom one 6 high give {4, 0, 4, 6}.
    auto width = [&](int side) { return FormFrames[kind][side] ? FormFrames[kind][side]->Image()->Size().cx : 0; };
    FormBorderWidths[kind] =
        TRect{width(0), 0, width(2), FormFrames[kind][3] ? FormFrames[kind][3]->Image()->Size().cy : 0};
  }
  FormStatusBar = GetElementByName(Group_Bars, u"StatusBar");
  FormContent = GetElementByName(Group_Form, u"FormContent");
  FormInactiveColor = GetColorByName(Group_Form, u"TextColorInactive");
  FormTextShadowColor = GetColorByName(Group_Form, u"TextShadowColor");
  // Never less than 1: a missing FontDelta is read as 0 and raised to 1, while a value of 3 stays
  // 3. It is taken from FormFrames[1][1], the normal caption, which the loop above has filled.
  FormCaptionDelta = std::max(GetIntegerPropertyValue(FormFrames[1][1], u"FontDelta", 0), 1);
}

void TzqSkinInfo::ResolveEditors() {
  // 6. Footer.
  FooterCell = GetElementByName(Group_Grid, u"FooterCell");
  FooterPanel = GetElementByName(Group_Grid, u"FooterPanel");

  // 7. Calculator.
  for (int k = 0; k <= cbNone; ++k) {
    // Starts with the scientific colour and replaces it if the button falls in one of the ranges
    // below. Each test gives just the upper end of its range, so the tests must stay in rising
    // order. A button kind added to the enumeration takes its colour from where it is placed;
    // those after cbAdd, up to cbNone, keep the scientific one.
    const char16_t* name = u"CalcEditScientificOperationTextColor";
    if (k <= cbClear)
      name = u"CalcEditEditingOperationTextColor";
    else if (k <= cbMP)
      name = u"CalcEditMemoryOperationTextColor";
    else if (k <= cbDecimal)
      name = u"CalcEditDigitTextColor";
    else if (k <= cbAdd)
      name = u"CalcEditArithmeticOperationTextColor";
    CalcEditButtonTextColors[k] = GetColorByName(Group_Editors, name);
  }

  // 8. Calendar.
  CalendarDayTextColor = GetColorByName(Group_Editors, u"CalendarDayTextColor");
  CalendarHolidayTextColor = GetColorByName(Group_Editors, u"CalendarHolidayTextColor");
  CalendarInactiveDayTextColor = GetColorByName(Group_Editors, u"CalendarInactiveDayTextColor");
  CalendarSelectedDayTextColor = GetColorByName(Group_Editors, u"CalendarSelectedDayTextColor");
  CalendarSelectedDayColor = GetColorByName(Group_Editors, u"CalendarSelectedDayColor");
  CalendarSeparatorColor = GetColorByName(Group_Editors, u"CalendarSeparatorColor");
  CalendarTodayFrameColor = GetColorByName(Group_Editors, u"CalendarTodayFrameColor");
  CalendarTodayTextColor = GetColorByName(Group_Editors, u"CalendarTodayTextColor");

  // 9, 10. Check box, clock.
  CheckboxElement = GetElementByName(Group_Editors, u"Checkbox");
  // Slot 0 is the face and slot 1 the glass, two separate elements.
  ClockElements[0] = GetElementByName(Group_Editors, u"ClockFace");
  ClockElements[1] = GetElementByName(Group_Editors, u"ClockGlass");

  // 11. Label lines and edit buttons.
  LabelLine[0] = GetElementByName(Group_Editors, u"LabelLine");
  LabelLine[1] = GetElementByName(Group_Editors, u"LabelLineVert");
  EditButtonElements[0] = GetElementByName(Group_Editors, u"EditorButton");
  EditButtonElements[1] = GetElementByName(Group_Editors, u"CloseButton");
  // Indexed by button kind up to cxbkSpinRightBtn, so the list must follow that enumeration. The
  // kinds at 2 and 3 get the same element as EditButtonElements[0], and kind 0 the same as
  // EditButtonElements[1].
  static const char16_t* const glyphs[] = {u"CloseButton", u"ComboButtonGlyph", u"EditorButton",  u"EditorButton",
                                           u"SpinUpGlyph", u"SpinDownGlyph",    u"SpinLeftGlyph", u"SpinRightGlyph"};
  for (int k = 0; k <= cxbkSpinRightBtn; ++k) EditButtonGlyphs[k] = GetElementByName(Group_Editors, glyphs[k]);
  TzqSkinBooleanProperty* merge = GetBooleanProperty(EditButtonElements[0], u"MergeBorders");
  // Borders are merged only if the skin says so; a missing property means false.
  EditButtonMergeBorders = merge && merge->Value();
}

void TzqSkinInfo::ResolveGrids() {
  GridLine = GetElementByName(Group_Grid, u"GridLine");
  GridFixedLine = GetElementByName(Group_Grid, u"GridFixedLine");
  // The name "GridLine" is used for GridLine as well, but here it is looked up in the vertical
  // grid's group, so it is a different element.
  VGridLine[0] = GetElementByName(Group_VGrid, u"GridLine");
  VGridLine[1] = GetElementByName(Group_VGrid, u"BandBorder");
  CardViewSeparator = GetElementByName(Group_Grid, u"CardSeparator");
  GridGroupByBox = GetElementByName(Group_Grid, u"GridGroupPanel");
  GridGroupRow = GetElementByName(Group_Grid, u"GroupRow");
  VGridCategory = GetElementByName(Group_VGrid, u"Category");
  VGridRowHeader = GetElementByName(Group_VGrid, u"RowHeader");
  // The three Office11 colours are properties of the group row, so GridGroupRow has to be resolved
  // before them. Each may be null.
  GridGroupRowStyleOffice11ContentColor = GetColorByName(GridGroupRow, u"Office11ContentColor");
  GridGroupRowStyleOffice11SeparatorColor = GetColorByName(GridGroupRow, u"Office11SeparatorColor");
  GridGroupRowStyleOffice11TextColor = GetColorByName(GridGroupRow, u"Office11TextColor");
  IndicatorImages = GetElementByName(Group_Grid, u"IndicatorImages");
}

void TzqSkinInfo::ResolveNavigation() {
  for (const TSkinInfoElementEntry& e : SkinInfoNavBarElements)
    this->*(e.Field) = GetElementByName(Group_NavBar, e.Name);
  // Slot 0 is the open button and slot 1 the close button.
  NavBarGroupButtons[0] = GetElementByName(Group_NavBar, u"GroupOpenButton");
  NavBarGroupButtons[1] = GetElementByName(Group_NavBar, u"GroupCloseButton");
  for (const TSkinInfoElementEntry& e : SkinInfoNavPaneElements)
    this->*(e.Field) = GetElementByName(Group_NavPane, e.Name);
  NavPaneGroupButton[0] = GetElementByName(Group_NavPane, u"GroupButton");
  NavPaneGroupButton[1] = GetElementByName(Group_NavPane, u"GroupButtonSelected");
  NavPaneScrollButtons[0] = GetElementByName(Group_NavPane, u"ScrollUpButton");
  NavPaneScrollButtons[1] = GetElementByName(Group_NavPane, u"ScrollDownButton");
  // These fields keep the property objects, not their values. Null means that the skin does not
  // define the property, so users must test before reading a value.
  NavPaneCaptionHeight = GetIntegerProperty(NavPaneGroupCaption, u"Height");
  NavPaneCaptionFontSize = GetIntegerProperty(NavPaneGroupCaption, u"FontSize");
  NavPaneOffsetGroupBorders = GetBooleanProperty(Group_NavPane, u"OverlapGroupBorders");
  // 16. Navigator glyphs.
  NavigatorGlyphs = GetElementByName(Group_Editors, u"Navigator");
  NavigatorGlyphsVert = GetElementByName(Group_Editors, u"NavigatorVert");
}

void TzqSkinInfo::ResolveScrollBars() {
  // A scroll bar part is an element together with the index of one picture in it, since several
  // parts can share an element.
  struct TPartName {
    const char16_t* Name;
    Integer ImageIndex;
  };
  // Row 0 is the vertical bar, row 1 the horizontal one, and each row is indexed by part. The four
  // arrow buttons all come from "ScrollButton", with pictures 0 and 1 for the vertical bar and 2
  // and 3 for the horizontal one. Both page areas of a bar use the same content element. The
  // leading null entry belongs to the slot ahead of sbpLineUp, which the loop skips.
  static const TPartName parts[2][sbpPageDown + 1] = {{{nullptr, 0},
                                                       {u"ScrollButton", 0},
                                                       {u"ScrollButton", 1},
                                                       {u"ScrollThumbVert", 0},
                                                       {u"ScrollContentVert", 0},
                                                       {u"ScrollContentVert", 0}},
                                                      {{nullptr, 0},
                                                       {u"ScrollButton", 2},
                                                       {u"ScrollButton", 3},
                                                       {u"ScrollThumbHorz", 0},
                                                       {u"ScrollContentHorz", 0},
                                                       {u"ScrollContentHorz", 0}}};
  for (int orientation = 0; orientation < 2; ++orientation)
    for (int part = sbpLineUp; part <= sbpPageDown; ++part) {
      const TPartName& p = parts[orientation][part];
      // Every part gets its own info object even where the element is shared. ReleaseSkinElements
      // destroys these objects, but not the elements they refer to.
      FScrollBarElements[orientation][part] =
          std::make_unique<TzqSkinScrollInfo>(GetElementByName(Group_Common, p.Name), p.ImageIndex);
    }
}

void TzqSkinInfo::ResolveRibbon() {
  for (const TSkinInfoElementEntry& e : SkinInfoRibbonElements)
    this->*(e.Field) = GetElementByName(Group_Ribbon, e.Name, !e.Optional);
  // Row i goes to targets[i] below and column j to its slot j, so the two lists must keep the same
  // order. For i = 3 and j = 1, "TabGroupLeftScrollButton" goes to RibbonGroupScroll[1], which
  // puts the right button in slot 0. In the first three rows slot 0 is for forms and slot 1 for
  // dialogs.
  static const char16_t* const pairs[][2] = {{u"FormFrameBottom", u"DialogFrameBottom"},
                                             {u"FormFrameLeft", u"DialogFrameLeft"},
                                             {u"FormFrameRight", u"DialogFrameRight"},
                                             {u"TabGroupRightScrollButton", u"TabGroupLeftScrollButton"},
                                             {u"QATAboveBackground", u"QATInRibbonBackground"}};
  TzqSkinElement** targets[] = {RibbonFormBottom, RibbonFormLeft, RibbonFormRight, RibbonGroupScroll,
                                RibbonQuickToolbar};
  // The bound 5 is the number of rows in both lists; a new pair needs an entry in each and a
  // higher bound here.
  for (int i = 0; i < 5; ++i)
    for (int j = 0; j < 2; ++j) targets[i][j] = GetElementByName(Group_Ribbon, pairs[i][j]);

  // Properties.
  RibbonEditorBackground = GetColorByName(Group_Ribbon, u"EditorBackground");
  RibbonExtraPaneColor = GetColorByName(Group_Ribbon, u"AppMenuExtraPaneColor");
  RibbonExtraPaneHeaderSeparator = GetColorByName(Group_Ribbon, u"AppMenuExtraPaneHeaderSeparator");
  RibbonContextualTabLabelShadowColor = GetColorByName(RibbonContextualTabLabel, u"TextShadowColor");
  // Slot 0 is the toolbar above the ribbon and slot 1 the one inside it, as filled by the loop
  // above. Each has its own settings.
  for (int i = 0; i < 2; ++i) {
    RibbonQATCustomizeButtonOutsizeQAT[i] =
        GetBooleanProperty(RibbonQuickToolbar[i], u"DisplayCustomizeButtonOutsideQAT");
    RibbonQATIndentBeforeCustomizeButton[i] = GetIntegerProperty(RibbonQuickToolbar[i], u"IndentBeforeCustomizeButton");
  }
  RibbonCaptionFontDelta = GetIntegerProperty(RibbonFormCaption, u"FontDelta");
  RibbonSpaceBetweenTabGroups = GetIntegerProperty(Group_Ribbon, u"SpaceBetweenTabGroups");
  RibbonTabHeaderDownGrowIndent = GetIntegerProperty(Group_Ribbon, u"TabHeaderDownGrow");
  RibbonTabAeroSupport = GetBooleanProperty(Group_Ribbon, u"TabAeroSupport");

  // Text colours.
  RibbonCaptionText[0] = GetColorValue(RibbonFormCaption, u"TextColorInactive");
  RibbonCaptionText[1] = GetTextColor(RibbonFormCaption);
  // An inactive document name has no property of its own and copies the inactive caption colour,
  // which must therefore be read first.
  RibbonDocumentNameTextColor[0] = RibbonCaptionText[0];
  RibbonDocumentNameTextColor[1] = GetColorValue(RibbonFormCaption, u"DocumentNameTextColor");
  // For tabs slot 0 is the normal text and slot 1 the selected one. The normal colour is the
  // element's own text colour, the others are named properties.
  RibbonTabText[0] = GetTextColor(RibbonTab);
  RibbonTabText[1] = GetColorValue(RibbonTab, u"TextColorSelected");
  RibbonTabTextHot = GetColorValue(RibbonTab, u"TextColorHot");
  RibbonContextualTabHeaderText[0] = GetTextColor(RibbonContextualTabHeader);
  RibbonContextualTabHeaderText[1] = GetColorValue(RibbonContextualTabHeader, u"TextColorSelected");
  RibbonContextualTabHeaderTextHot = GetColorValue(RibbonContextualTabHeader, u"TextColorHot");
  RibbonStatusBarTextSelected = GetColorValue(RibbonStatusBarButton, u"TextColorSelected");
  // Here slot 1 means disabled, and its colour belongs to the ribbon group and not to the button
  // element.
  RibbonButtonText[0] = GetTextColor(RibbonSmallButton);
  RibbonButtonText[1] = GetColorValue(Group_Ribbon, u"ButtonDisabled");
}

void TzqSkinInfo::ResolveColors() {
  BarDisabledTextColor = GetColorByName(Group_Bars, u"DisabledTextColor");
  DockControlTabTextColor[0] = GetColorByName(Group_Docking, u"TabHeaderTextColor");
  DockControlTabTextColor[1] = GetColorByName(Group_Docking, u"TabHeaderTextColorActive");
  SchedulerNavigatorColor = GetColorByName(Group_Scheduler, u"NavigatorColor");
  // The tab colours hang on the page control header, so they depend on step 20. They may be null
  // if the skin does not set them.
  TabTextColor = GetColorByName(PageControlHeader, u"TextColor");
  TabTextColorActive = GetColorByName(PageControlHeader, u"TextColorSelected");
  TabTextColorDisabled = GetColorByName(PageControlHeader, u"TextColorDisabled");
  TabTextColorHot = GetColorByName(PageControlHeader, u"TextColorHot");
  HyperLinkTextColor = GetColorByName(Group_Editors, u"HyperLinkTextColor");
  // Both name lists are indexed by editor state, in the order normal, disabled, inactive,
  // read-only, and must match the enumeration that ends with esckReadOnly.
  static const char16_t* const text[] = {u"TextColor", u"TextDisabledColor", u"TextInactiveColor",
                                         u"TextReadOnlyColor"};
  static const char16_t* const background[] = {u"BackgroundColor", u"BackgroundDisabledColor",
                                               u"BackgroundInactiveColor", u"BackgroundReadOnlyColor"};
  for (int k = 0; k <= esckReadOnly; ++k) {
    EditorTextColors[k] = GetColorByName(Group_Editors, text[k]);
    EditorBackgroundColors[k] = GetColorByName(Group_Editors, background[k]);
  }
  // The colours from here on are global to the skin and are read with GetSkinColor; those above
  // belong to a group or an element. A colour the skin lacks stays null, as no placeholder is made
  // for colours.
  ContainerBorderColor = GetSkinColor(u"ContainerBorderColor");
  ContainerHighlightBorderColor = GetSkinColor(u"ContainerHighlightBorderColor");
  ContentColor = GetSkinColor(u"ContentColor");
  ContentEvenColor = GetSkinColor(u"ContentEvenColor");
  ContentOddColor = GetSkinColor(u"ContentOddColor");
  ContentTextColor = GetSkinColor(u"ContentTextColor");
  HeaderBackgroundColor = GetSkinColor(u"HeaderBackgroundColor");
  HeaderBackgroundTextColor = GetSkinColor(u"HeaderBackgroundTextColor");
  LayoutControlColor = GetSkinColor(u"LayoutControlColor");
  SelectionColor = GetSkinColor(u"SelectionColor");
  SelectionTextColor = GetSkinColor(u"SelectionTextColor");
  // Slot 0 is the normal text colour of the hidden bar and slot 1 the hot one.
  DockControlHideBarTextColor[0] = GetSkinColor(u"DockControlHiddenBarTextColor");
  DockControlHideBarTextColor[1] = GetSkinColor(u"DockControlHiddenBarTextHotColor");
}
