/*
 * Holds the English texts of the bars and ribbon in one macro list and expands that list twice:
 * once to define a global record for each text, and once to fill the table that pairs the records
 * with their names. At start-up the unit gives the resource-string repository a product name and
 * the address of a callback, and that callback hands the whole table over to the product it
 * receives. At shut-down the same product name withdraws the registration. The list is the single
 * source of texts, so records and table cannot drift apart, but the header's declarations and its
 * count are kept by hand.
 */
#include "ui/bartexts/zqBarStrs.h"

#include "core/Units.h"

// Each text once, under the name a translation replaces it by.
#define ZQ_BAR_STRS_STRINGS(S)                                                                                       \
  S(zqSBAR_LOOKUPDIALOGCAPTION, u"Select value")                                                                     \
  S(zqSBAR_LOOKUPDIALOGOK, u"OK")                                                                                    \
  S(zqSBAR_LOOKUPDIALOGCANCEL, u"Cancel")                                                                            \
  S(zqSBAR_DIALOGOK, u"OK")                                                                                          \
  S(zqSBAR_DIALOGCANCEL, u"Cancel")                                                                                  \
  S(zqSBAR_COLOR_STR_0, u"Black")                                                                                    \
  S(zqSBAR_COLOR_STR_1, u"Maroon")                                                                                   \
  S(zqSBAR_COLOR_STR_2, u"Green")                                                                                    \
  S(zqSBAR_COLOR_STR_3, u"Olive")                                                                                    \
  S(zqSBAR_COLOR_STR_4, u"Navy")                                                                                     \
  S(zqSBAR_COLOR_STR_5, u"Purple")                                                                                   \
  S(zqSBAR_COLOR_STR_6, u"Teal")                                                                                     \
  S(zqSBAR_COLOR_STR_7, u"Gray")                                                                                     \
  S(zqSBAR_COLOR_STR_8, u"Silver")                                                                                   \
  S(zqSBAR_COLOR_STR_9, u"Red")                                                                                      \
  S(zqSBAR_COLOR_STR_10, u"Lime")                                                                                    \
  S(zqSBAR_COLOR_STR_11, u"Yellow")                                                                                  \
  S(zqSBAR_COLOR_STR_12, u"Blue")                                                                                    \
  S(zqSBAR_COLOR_STR_13, u"Fuchsia")                                                                                 \
  S(zqSBAR_COLOR_STR_14, u"Aqua")                                                                                    \
  S(zqSBAR_COLOR_STR_15, u"White")                                                                                   \
  S(zqSBAR_COLORAUTOTEXT, u"(automatic)")                                                                            \
  S(zqSBAR_COLORCUSTOMTEXT, u"(custom)")                                                                             \
  S(zqSBAR_DATETODAY, u"Today")                                                                                      \
  S(zqSBAR_DATECLEAR, u"Clear")                                                                                      \
  S(zqSBAR_DATEDIALOGCAPTION, u"Select the date")                                                                    \
  S(zqSBAR_TREEVIEWDIALOGCAPTION, u"Select item")                                                                    \
  S(zqSBAR_IMAGEDIALOGCAPTION, u"Select item")                                                                       \
  S(zqSBAR_IMAGEINDEX, u"Image Index")                                                                               \
  S(zqSBAR_IMAGETEXT, u"Text")                                                                                       \
  S(zqSBAR_PLACEFORCONTROL, u"The place for the ")                                                                   \
  S(zqSBAR_CANTASSIGNCONTROL, u"You cannot assign the same control to more than one TzqBarControlContainerItem")     \
  S(zqSBAR_CXEDITVALUEDIALOGCAPTION, u"Enter value")                                                                 \
  S(zqSBAR_WANTTORESETTOOLBAR, u"Are you sure you want to reset the changes made to the '%s' toolbar?")              \
  S(zqSBAR_WANTTORESETUSAGEDATA,                                                                                     \
    u"This will delete the record of the commands you've used in this application and restore the default set of "   \
    u"visible commands to the menus and toolbars. It will not undo any explicit customizations.   Are you sure you " \
    u"want to proceed?")                                                                                             \
  S(zqSBAR_BARMANAGERMORETHANONE, u"A control should contain only a single TzqBarManager")                           \
  S(zqSBAR_BARMANAGERBADOWNER, u"TzqBarManager should have TWinControl as its Owner")                                \
  S(zqSBAR_NOBARMANAGERS, u"There are no TzqBarManagers available")                                                  \
  S(zqSBAR_WANTTODELETETOOLBAR, u"Are you sure you want to delete the '%s' toolbar?")                                \
  S(zqSBAR_WANTTODELETETOOLBARS, u"Are you sure you want to delete selected toolbars?")                              \
  S(zqSBAR_WANTTODELETECATEGORY, u"Are you sure you want to delete the '%s' category?")                              \
  S(zqSBAR_WANTTOCLEARCOMMANDS, u"Are you sure you want to delete all commands in the '%s' category?")               \
  S(zqSBAR_RECURSIVEMENUS, u"You cannot create recursive menus")                                                     \
  S(zqSBAR_COMMANDNAMECANNOTBEBLANK, u"A command name cannot be blank. Please enter a name.")                        \
  S(zqSBAR_TOOLBAREXISTS, u"A toolbar named '%s' already exists. Type another name.")                                \
  S(zqSBAR_RECURSIVEGROUPS, u"You cannot create recursive groups")                                                   \
  S(zqSBAR_WANTTODELETECOMPLEXITEM,                                                                                  \
    u"One of the selected objects is an item which has several links. Are you sure you want to delete these links?") \
  S(zqSBAR_CANTPLACEQUICKACCESSGROUPBUTTON,                                                                          \
    u"You can place TzqRibbonQuickAccessGroupButton only on TzqRibbonQuickAccessToolbar")                            \
  S(zqSBAR_QUICKACCESSGROUPBUTTONTOOLBARNOTDOCKEDINRIBBON,                                                           \
    u"Quick Access Group Button's Toolbar is not docked in the Ribbon")                                              \
  S(zqSBAR_QUICKACCESSALREADYHASGROUPBUTTON,                                                                         \
    u"The Quick Access Toolbar already contains GroupButton with the same toolbar")                                  \
  S(zqSBAR_CANTPLACESEPARATOR, u"A separator item cannot be placed on the specified toolbar")                        \
  S(zqSBAR_CANTPLACERIBBONGALLERY, u"You can place TzqRibbonGalleryItem only on the Ribbon")                         \
  S(zqSBAR_CANTMERGEBARMANAGER, u"You cannot merge with the specified bar manager")                                  \
  S(zqSBAR_CANTMERGETOOLBAR, u"You cannot merge with the specified toolbar")                                         \
  S(zqSBAR_CANTMERGEWITHMERGEDTOOLBAR, u"You cannot merge a toolbar with a toolbar that is already merged")          \
  S(zqSBAR_CANTUNMERGETOOLBAR, u"You cannot unmerge the specified toolbar")                                          \
  S(zqSBAR_ONEOFTOOLBARSALREADYMERGED, u"One of the toolbars of the specified bar manager is already merged")        \
  S(zqSBAR_ONEOFTOOLBARSHASMERGEDTOOLBARS, u"One of the toolbars of the specified bar manager has merged toolbars")  \
  S(zqSBAR_TOOLBARHASMERGEDTOOLBARS, u"The '%s' toolbar has merged toolbars")                                        \
  S(zqSBAR_TOOLBARSALREADYMERGED, u"The '%s' toolbar is already merged with the '%s' toolbar")                       \
  S(zqSBAR_TOOLBARSARENOTMERGED, u"The '%s' toolbar is not merged with the '%s' toolbar")                            \
  S(zqSBAR_DEFAULTCATEGORYNAME, u"Default")                                                                          \
  S(zqSBAR_NEWBUTTONCAPTION, u"New Button")                                                                          \
  S(zqSBAR_NEWITEMCAPTION, u"New Item")                                                                              \
  S(zqSBAR_NEWRIBBONGALLERYITEMCAPTION, u"New Gallery")                                                              \
  S(zqSBAR_NEWSEPARATORCAPTION, u"New Separator")                                                                    \
  S(zqSBAR_NEWSUBITEMCAPTION, u"New SubItem")                                                                        \
  S(zqSBAR_CP_ADDSUBITEM, u"Add &SubItem")                                                                           \
  S(zqSBAR_CP_ADDBUTTON, u"Add &Button")                                                                             \
  S(zqSBAR_CP_ADDLARGEBUTTON, u"Add L&argeButton")                                                                   \
  S(zqSBAR_CP_ADDSEPARATOR, u"Add &Separator")                                                                       \
  S(zqSBAR_CP_ADDZQITEM, u"Add &Item")                                                                               \
  S(zqSBAR_CP_ADDCXITEM, u"Add &cxEditItem")                                                                         \
  S(zqSBAR_CP_ADDGROUPBUTTON, u"Add Gro&upButton")                                                                   \
  S(zqSBAR_CP_DELETEITEM, u"Delete Item")                                                                            \
  S(zqSBAR_CP_DELETELINK, u"Delete Link")                                                                            \
  S(zqSBAR_CP_RESET, u"&Reset")                                                                                      \
  S(zqSBAR_CP_DELETE, u"&Delete")                                                                                    \
  S(zqSBAR_CP_NAME, u"&Name:")                                                                                       \
  S(zqSBAR_CP_CAPTION, u"&Caption:")                                                                                 \
  S(zqSBAR_CP_BUTTONPAINTSTYLEMENU, u"Button Paint &Style")                                                          \
  S(zqSBAR_CP_DEFAULTSTYLE, u"Defa&ult style")                                                                       \
  S(zqSBAR_CP_TEXTONLYALWAYS, u"&Text Only (Always)")                                                                \
  S(zqSBAR_CP_TEXTONLYINMENUS, u"Text &Only (in Menus)")                                                             \
  S(zqSBAR_CP_IMAGEANDTEXT, u"Image &and Text")                                                                      \
  S(zqSBAR_CP_BEGINAGROUP, u"Begin a &Group")                                                                        \
  S(zqSBAR_CP_VISIBLE, u"&Visible")                                                                                  \
  S(zqSBAR_CP_MOSTRECENTLYUSED, u"&Most recently used")                                                              \
  S(zqSBAR_CP_DISTRIBUTED, u"Dis&tributed")                                                                          \
  S(zqSBAR_CP_POSITIONMENU, u"&Position")                                                                            \
  S(zqSBAR_CP_VIEWLEVELSMENU, u"View&Levels")                                                                        \
  S(zqSBAR_CP_ALLVIEWLEVELS, u"All")                                                                                 \
  S(zqSBAR_CP_SINGLEVIEWLEVELITEMSUFFIX, u" ONLY")                                                                   \
  S(zqSBAR_CP_BUTTONGROUPMENU, u"ButtonG&roup")                                                                      \
  S(zqSBAR_CP_BUTTONGROUP, u"Group")                                                                                 \
  S(zqSBAR_CP_BUTTONUNGROUP, u"Ungroup")                                                                             \
  S(zqSBAR_ADDEX, u"Add...")                                                                                         \
  S(zqSBAR_RENAMEEX, u"Rename...")                                                                                   \
  S(zqSBAR_DELETE, u"Delete")                                                                                        \
  S(zqSBAR_CLEAR, u"Clear")                                                                                          \
  S(zqSBAR_VISIBLE, u"Visible")                                                                                      \
  S(zqSBAR_OK, u"OK")                                                                                                \
  S(zqSBAR_CANCEL, u"Cancel")                                                                                        \
  S(zqSBAR_SUBMENUEDITOR, u"SubMenu Editor...")                                                                      \
  S(zqSBAR_SUBMENUEDITORCAPTION, u"Harnoway SubMenu Editor")                                                         \
  S(zqSBAR_INSERTEX, u"Insert...")                                                                                   \
  S(zqSBAR_MOVEUP, u"Move Up")                                                                                       \
  S(zqSBAR_MOVEDOWN, u"Move Down")                                                                                   \
  S(zqSBAR_POPUPMENUEDITOR, u"PopupMenu Editor...")                                                                  \
  S(zqSBAR_TABSHEET1, u" Toolbars ")                                                                                 \
  S(zqSBAR_TABSHEET2, u" Commands ")                                                                                 \
  S(zqSBAR_TABSHEET3, u" Options ")                                                                                  \
  S(zqSBAR_TOOLBARS, u"Toolb&ars:")                                                                                  \
  S(zqSBAR_TNEW, u"&New...")                                                                                         \
  S(zqSBAR_TRENAME, u"R&ename...")                                                                                   \
  S(zqSBAR_TDELETE, u"&Delete")                                                                                      \
  S(zqSBAR_TRESET, u"&Reset...")                                                                                     \
  S(zqSBAR_CLOSE, u"Close")                                                                                          \
  S(zqSBAR_CAPTION, u"Customize")                                                                                    \
  S(zqSBAR_CATEGORIES, u"Cate&gories:")                                                                              \
  S(zqSBAR_COMMANDS, u"Comman&ds:")                                                                                  \
  S(zqSBAR_DESCRIPTION, u"Description  ")                                                                            \
  S(zqSBAR_MDIMINIMIZE, u"Minimize Window")                                                                          \
  S(zqSBAR_MDIRESTORE, u"Restore Window")                                                                            \
  S(zqSBAR_MDICLOSE, u"Close Window")                                                                                \
  S(zqSBAR_CUSTOMIZE, u"&Customize...")                                                                              \
  S(zqSBAR_ADDREMOVEBUTTONS, u"&Add or Remove Buttons")                                                              \
  S(zqSBAR_MOREBUTTONS, u"More Buttons")                                                                             \
  S(zqSBAR_RESETTOOLBAR, u"&Reset Toolbar")                                                                          \
  S(zqSBAR_EXPAND, u"Expand (Ctrl-Down)")                                                                            \
  S(zqSBAR_DRAGTOMAKEMENUFLOAT, u"Drag to make this menu float")                                                     \
  S(zqSBAR_MORECOMMANDS, u"&More Commands...")                                                                       \
  S(zqSBAR_SHOWBELOWRIBBON, u"&Show Quick Access Toolbar Below the Ribbon")                                          \
  S(zqSBAR_SHOWABOVERIBBON, u"&Show Quick Access Toolbar Above the Ribbon")                                          \
  S(zqSBAR_MINIMIZERIBBON, u"Mi&nimize the Ribbon")                                                                  \
  S(zqSBAR_ADDTOQAT, u"&Add to Quick Access Toolbar")                                                                \
  S(zqSBAR_ADDTOQATITEMNAME, u"&Add %s to Quick Access Toolbar")                                                     \
  S(zqSBAR_REMOVEFROMQAT, u"&Remove from Quick Access Toolbar")                                                      \
  S(zqSBAR_CUSTOMIZEQAT, u"Customize Quick Access Toolbar")                                                          \
  S(zqSBAR_ADDGALLERYNAME, u"Gallery")                                                                               \
  S(zqSBAR_SHOWALLGALLERYGROUPS, u"Show all groups")                                                                 \
  S(zqSBAR_HIDEALLGALLERYGROUPS, u"Hide all groups")                                                                 \
  S(zqSBAR_CLEARGALLERYFILTER, u"Clear filter")                                                                      \
  S(zqSBAR_GALLERYEMPTYFILTERCAPTION, u"<empty>")                                                                    \
  S(zqSBAR_TOOLBARNEWNAME, u"Custom ")                                                                               \
  S(zqSBAR_CATEGORYADD, u"Add Category")                                                                             \
  S(zqSBAR_CATEGORYINSERT, u"Insert Category")                                                                       \
  S(zqSBAR_CATEGORYRENAME, u"Rename Category")                                                                       \
  S(zqSBAR_TOOLBARADD, u"Add Toolbar")                                                                               \
  S(zqSBAR_TOOLBARRENAME, u"Rename Toolbar")                                                                         \
  S(zqSBAR_CATEGORYNAME, u"&Category name:")                                                                         \
  S(zqSBAR_TOOLBARNAME, u"&Toolbar name:")                                                                           \
  S(zqSBAR_CUSTOMIZINGFORM, u"Customization Form...")                                                                \
  S(zqSBAR_MODIFY, u"... modify")                                                                                    \
  S(zqSBAR_PERSMENUSANDTOOLBARS, u"Personalized Menus and Toolbars  ")                                               \
  S(zqSBAR_MENUSSHOWRECENTITEMS, u"Me&nus show recently used commands first")                                        \
  S(zqSBAR_SHOWFULLMENUSAFTERDELAY, u"Show f&ull menus after a short delay")                                         \
  S(zqSBAR_RESETUSAGEDATA, u"&Reset my usage data")                                                                  \
  S(zqSBAR_OTHEROPTIONS, u"Other  ")                                                                                 \
  S(zqSBAR_LARGEICONS, u"&Large icons")                                                                              \
  S(zqSBAR_HINTOPT1, u"Show Tool&Tips on toolbars")                                                                  \
  S(zqSBAR_HINTOPT2, u"Show s&hortcut keys in ToolTips")                                                             \
  S(zqSBAR_MENUANIMATIONS, u"&Menu animations:")                                                                     \
  S(zqSBAR_MENUANIM1, u"(None)")                                                                                     \
  S(zqSBAR_MENUANIM2, u"Random")                                                                                     \
  S(zqSBAR_MENUANIM3, u"Unfold")                                                                                     \
  S(zqSBAR_MENUANIM4, u"Slide")                                                                                      \
  S(zqSBAR_MENUANIM5, u"Fade")                                                                                       \
  S(zqSBAR_CANTFINDBARMANAGERFORSTATUSBAR, u"A bar manager cannot be found for the status bar")                      \
  S(zqSBAR_BUTTONDEFAULTACTIONDESCRIPTION, u"Press")                                                                 \
  S(SBlob, u"(Blob)")                                                                                                \
  S(zqSBAR_APPMENUOUTSIDERIBBON, u"The Application Menu cannot be displayed outside the Ribbon")                     \
  S(zqSBAR_GDIPLUSNEEDED, u"%s requires the Microsoft GDI+ library to be installed")                                 \
  S(zqSBAR_RIBBONMORETHANONE, u"There should be only one %s instance on the form")                                   \
  S(zqSBAR_RIBBONBADOWNER, u"%s should have TCustomForm as its Owner")                                               \
  S(zqSBAR_RIBBONBADPARENT, u"%s should have TCustomForm as its Parent")                                             \
  S(zqSBAR_RIBBONADDTAB, u"Add Tab")                                                                                 \
  S(zqSBAR_RIBBONDELETETAB, u"Delete Tab")                                                                           \
  S(zqSBAR_RIBBONADDEMPTYGROUP, u"Add Empty Group")                                                                  \
  S(zqSBAR_RIBBONADDGROUPWITHTOOLBAR, u"Add Group With Toolbar")                                                     \
  S(zqSBAR_RIBBONDELETEGROUP, u"Delete Group")                                                                       \
  S(zqSBAR_ACCESSIBILITY_RIBBONNAME, u"Ribbon")                                                                      \
  S(zqSBAR_ACCESSIBILITY_RIBBONTABCOLLECTIONNAME, u"Ribbon Tabs")                                                    \
  /* The panel styles' descriptions are named here, with the bars' texts, */                                         \
  /* so that a translation listing the bars product reaches them too.      */                                        \
  S(zqSBAR_STATUSBARTEXTPANEL, u"Text Panel")                                                                        \
  S(zqSBAR_STATUSBARCONTAINERPANEL, u"Container Panel")                                                              \
  S(zqSBAR_STATUSBARKEYBOARDSTATEPANEL, u"Keyboard State Panel")                                                     \
  S(zqSBAR_STATUSBARSTATEINDICATORPANEL, u"State Indicator Panel")                                                   \
  S(zqSBAR_STATUSBARTOOLBARPANEL, u"Toolbar Panel")

// First expansion: each list entry becomes the definition of one record. It stands outside the
// namespace because the header declares the records at global scope; inside zqBarStrs it would
// define different objects and readers would fail to link. Adjacent literals in an entry join into
// one text, so the blank at the end of a piece matters: "default set of " followed by "visible
// commands" reads properly only because of it. Remarks inside the list have to be block comments,
// since the backslashes make it one logical line and a // would swallow every entry after it.
ZQ_BAR_STRS_STRINGS(QV_DEFINE_RESOURCE_STRING)

namespace zqBarStrs {

// The key for both registering and unregistering, which is why the two calls share this constant
// instead of repeating the literal. The second const makes the pointer itself constant, which at
// namespace scope would mean internal linkage; the extern declaration in the header keeps it
// visible to other files. The caption of the submenu editor, zqSBAR_SUBMENUEDITORCAPTION, spells
// the same word out in its own text, so a change here does not reach that caption.
const char16_t* const ProductName = u"Harnoway";

// Second expansion of the same list, so the table order is the list order. The list puts nothing
// between its entries, so the entry macro has to supply the separating comma itself. The bound is
// the header's BarStringCount, not a size taken from the list, and the compiler checks it in one
// direction only: with 189 entries against a bound of 188 the build stops, but with 187 it
// succeeds and the last element is initialized from empty braces, naming no text. Whoever adds or
// removes an entry therefore changes the count in the same step.
const TzqResourceStringEntry BarStrings[BarStringCount] = {ZQ_BAR_STRS_STRINGS(QV_RESOURCE_STRING_ENTRY)};

namespace {

// Callback that fills one product with the bar texts. Its signature has to stay as RegisterProduct
// expects it, because InitializeUnit passes its address and does not call it. The product comes
// from the caller and is handed on without a null test; nothing here creates, keeps or frees it.
// The unnamed namespace hides the function from other files, so that address is the only way in
// from outside.
void AddBarStrings(TzqProductResourceStrings* AProduct) {
  // The array is passed as a pointer to its first element, which loses its length, so the count
  // has to travel with it. Elements 0 to 187 are covered: element 0 belongs to
  // zqSBAR_LOOKUPDIALOGCAPTION, element 187 to zqSBAR_STATUSBARTOOLBARPANEL. The table has static
  // storage, so the pointer stays valid after this function returns. A text that is missing from
  // the list never passes through this call, even if the header declares it.
  zqResStringTable::AddResourceStrings(AProduct, BarStrings, BarStringCount);
}

// Start-up half of the unit. It fetches the repository at the moment it runs instead of holding it
// in a static, so nothing here depends on the order in which static objects of different files are
// constructed. The result is used without a null test, which means the repository has to be
// obtainable by then; RegisterUnit enters zqCore first for that reason. Only the name and the
// address of AddBarStrings go over, not the texts themselves.
void InitializeUnit() { zqCore::GetResourceStringsRepository()->RegisterProduct(ProductName, &AddBarStrings); }
// Shut-down half, the mirror of InitializeUnit. The product is found by its name alone, with no
// callback passed, so the name has to be the one used at start-up. The repository is fetched again
// and must still be obtainable at this point. The records and the table are constants with static
// storage, so there is nothing to free here.
void FinalizeUnit() { zqCore::GetResourceStringsRepository()->UnRegisterProduct(ProductName); }

}  // namespace

// The one function of this file that other files can call; the start-up and shut-down halves are
// reachable only through the addresses it passes on. It does not touch the repository itself: the
// product is registered by InitializeUnit, so calling this function and having the texts
// registered are two separate steps. No flag is kept here, so how a repeated call is treated is up
// to the two functions it calls.
void RegisterUnit() {
  // This call comes first because InitializeUnit and FinalizeUnit both use the repository that
  // zqCore provides, so zqCore has to be entered ahead of this unit. The leading :: in the next
  // call is needed as well: inside this namespace a bare RegisterUnit finds the function being
  // defined here, which takes no arguments and hides the global one, and the call with three
  // arguments would not compile.
  zqCore::RegisterUnit();
  ::RegisterUnit(u"zqBarStrs", &InitializeUnit, &FinalizeUnit);
}

}  // namespace zqBarStrs
