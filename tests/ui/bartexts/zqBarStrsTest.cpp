/*
 * Compares the bars' resource strings with a full expected list, first in the constant table and
 * then through the running repository. The first test walks BarStrings by index, so it fixes the
 * order as well as the content. The second starts the unit, finds the product by name, looks up
 * each text by its key, and then ends the units to see the product disappear. The expected list
 * serves both tests, so a changed, added or moved string has to be changed there too.
 */
#include <gtest/gtest.h>

#include "core/Units.h"
#include "ui/bartexts/zqBarStrs.h"

namespace {

// Both members point to UTF-16 literals, so the tests wrap them in String to compare characters
// and not addresses. Long texts are written as several adjacent literals, which the language joins
// into one; a space needed at a seam has to be inside one of the pieces.
struct NamedText {
  const char16_t* Name;
  // Holds the text exactly as stored. Ampersands, %s placeholders and spaces at the ends count in
  // the comparison, as in "Custom " or " Toolbars ", so trimming an entry here makes both tests
  // fail.
  const char16_t* Text;
};

// Every bars text with its name, in the order the repository receives them.
const NamedText kBarTexts[] = {
    {u"zqSBAR_LOOKUPDIALOGCAPTION", u"Select value"},
    {u"zqSBAR_LOOKUPDIALOGOK", u"OK"},
    {u"zqSBAR_LOOKUPDIALOGCANCEL", u"Cancel"},
    {u"zqSBAR_DIALOGOK", u"OK"},
    {u"zqSBAR_DIALOGCANCEL", u"Cancel"},
    {u"zqSBAR_COLOR_STR_0", u"Black"},
    {u"zqSBAR_COLOR_STR_1", u"Maroon"},
    {u"zqSBAR_COLOR_STR_2", u"Green"},
    {u"zqSBAR_COLOR_STR_3", u"Olive"},
    {u"zqSBAR_COLOR_STR_4", u"Navy"},
    {u"zqSBAR_COLOR_STR_5", u"Purple"},
    {u"zqSBAR_COLOR_STR_6", u"Teal"},
    {u"zqSBAR_COLOR_STR_7", u"Gray"},
    {u"zqSBAR_COLOR_STR_8", u"Silver"},
    {u"zqSBAR_COLOR_STR_9", u"Red"},
    {u"zqSBAR_COLOR_STR_10", u"Lime"},
    {u"zqSBAR_COLOR_STR_11", u"Yellow"},
    {u"zqSBAR_COLOR_STR_12", u"Blue"},
    {u"zqSBAR_COLOR_STR_13", u"Fuchsia"},
    {u"zqSBAR_COLOR_STR_14", u"Aqua"},
    {u"zqSBAR_COLOR_STR_15", u"White"},
    {u"zqSBAR_COLORAUTOTEXT", u"(automatic)"},
    {u"zqSBAR_COLORCUSTOMTEXT", u"(custom)"},
    {u"zqSBAR_DATETODAY", u"Today"},
    {u"zqSBAR_DATECLEAR", u"Clear"},
    {u"zqSBAR_DATEDIALOGCAPTION", u"Select the date"},
    {u"zqSBAR_TREEVIEWDIALOGCAPTION", u"Select item"},
    {u"zqSBAR_IMAGEDIALOGCAPTION", u"Select item"},
    {u"zqSBAR_IMAGEINDEX", u"Image Index"},
    {u"zqSBAR_IMAGETEXT", u"Text"},
    {u"zqSBAR_PLACEFORCONTROL", u"The place for the "},
    {u"zqSBAR_CANTASSIGNCONTROL", u"You cannot assign the same control to more than one TzqBarControlContainerItem"},
    {u"zqSBAR_CXEDITVALUEDIALOGCAPTION", u"Enter value"},
    {u"zqSBAR_WANTTORESETTOOLBAR", u"Are you sure you want to reset the changes made to the '%s' toolbar?"},
    {u"zqSBAR_WANTTORESETUSAGEDATA",
     u"This will delete the record of the commands you've used in this application and restore the default set of "
     u"visible commands to the menus and toolbars. It will not undo any explicit customizations.   Are you sure you "
     u"want to proceed?"},
    {u"zqSBAR_BARMANAGERMORETHANONE", u"A control should contain only a single TzqBarManager"},
    {u"zqSBAR_BARMANAGERBADOWNER", u"TzqBarManager should have TWinControl as its Owner"},
    {u"zqSBAR_NOBARMANAGERS", u"There are no TzqBarManagers available"},
    {u"zqSBAR_WANTTODELETETOOLBAR", u"Are you sure you want to delete the '%s' toolbar?"},
    {u"zqSBAR_WANTTODELETETOOLBARS", u"Are you sure you want to delete selected toolbars?"},
    {u"zqSBAR_WANTTODELETECATEGORY", u"Are you sure you want to delete the '%s' category?"},
    {u"zqSBAR_WANTTOCLEARCOMMANDS", u"Are you sure you want to delete all commands in the '%s' category?"},
    {u"zqSBAR_RECURSIVEMENUS", u"You cannot create recursive menus"},
    {u"zqSBAR_COMMANDNAMECANNOTBEBLANK", u"A command name cannot be blank. Please enter a name."},
    {u"zqSBAR_TOOLBAREXISTS", u"A toolbar named '%s' already exists. Type another name."},
    {u"zqSBAR_RECURSIVEGROUPS", u"You cannot create recursive groups"},
    {u"zqSBAR_WANTTODELETECOMPLEXITEM",
     u"One of the selected objects is an item which has several links. Are you sure you want to delete these links?"},
    {u"zqSBAR_CANTPLACEQUICKACCESSGROUPBUTTON",
     u"You can place TzqRibbonQuickAccessGroupButton only on TzqRibbonQuickAccessToolbar"},
    {u"zqSBAR_QUICKACCESSGROUPBUTTONTOOLBARNOTDOCKEDINRIBBON",
     u"Quick Access Group Button's Toolbar is not docked in the Ribbon"},
    {u"zqSBAR_QUICKACCESSALREADYHASGROUPBUTTON",
     u"The Quick Access Toolbar already contains GroupButton with the same toolbar"},
    {u"zqSBAR_CANTPLACESEPARATOR", u"A separator item cannot be placed on the specified toolbar"},
    {u"zqSBAR_CANTPLACERIBBONGALLERY", u"You can place TzqRibbonGalleryItem only on the Ribbon"},
    {u"zqSBAR_CANTMERGEBARMANAGER", u"You cannot merge with the specified bar manager"},
    {u"zqSBAR_CANTMERGETOOLBAR", u"You cannot merge with the specified toolbar"},
    {u"zqSBAR_CANTMERGEWITHMERGEDTOOLBAR", u"You cannot merge a toolbar with a toolbar that is already merged"},
    {u"zqSBAR_CANTUNMERGETOOLBAR", u"You cannot unmerge the specified toolbar"},
    {u"zqSBAR_ONEOFTOOLBARSALREADYMERGED", u"One of the toolbars of the specified bar manager is already merged"},
    {u"zqSBAR_ONEOFTOOLBARSHASMERGEDTOOLBARS", u"One of the toolbars of the specified bar manager has merged toolbars"},
    {u"zqSBAR_TOOLBARHASMERGEDTOOLBARS", u"The '%s' toolbar has merged toolbars"},
    {u"zqSBAR_TOOLBARSALREADYMERGED", u"The '%s' toolbar is already merged with the '%s' toolbar"},
    {u"zqSBAR_TOOLBARSARENOTMERGED", u"The '%s' toolbar is not merged with the '%s' toolbar"},
    {u"zqSBAR_DEFAULTCATEGORYNAME", u"Default"},
    {u"zqSBAR_NEWBUTTONCAPTION", u"New Button"},
    {u"zqSBAR_NEWITEMCAPTION", u"New Item"},
    {u"zqSBAR_NEWRIBBONGALLERYITEMCAPTION", u"New Gallery"},
    {u"zqSBAR_NEWSEPARATORCAPTION", u"New Separator"},
    {u"zqSBAR_NEWSUBITEMCAPTION", u"New SubItem"},
    {u"zqSBAR_CP_ADDSUBITEM", u"Add &SubItem"},
    {u"zqSBAR_CP_ADDBUTTON", u"Add &Button"},
    {u"zqSBAR_CP_ADDLARGEBUTTON", u"Add L&argeButton"},
    {u"zqSBAR_CP_ADDSEPARATOR", u"Add &Separator"},
    {u"zqSBAR_CP_ADDZQITEM", u"Add &Item"},
    {u"zqSBAR_CP_ADDCXITEM", u"Add &cxEditItem"},
    {u"zqSBAR_CP_ADDGROUPBUTTON", u"Add Gro&upButton"},
    {u"zqSBAR_CP_DELETEITEM", u"Delete Item"},
    {u"zqSBAR_CP_DELETELINK", u"Delete Link"},
    {u"zqSBAR_CP_RESET", u"&Reset"},
    {u"zqSBAR_CP_DELETE", u"&Delete"},
    {u"zqSBAR_CP_NAME", u"&Name:"},
    {u"zqSBAR_CP_CAPTION", u"&Caption:"},
    {u"zqSBAR_CP_BUTTONPAINTSTYLEMENU", u"Button Paint &Style"},
    {u"zqSBAR_CP_DEFAULTSTYLE", u"Defa&ult style"},
    {u"zqSBAR_CP_TEXTONLYALWAYS", u"&Text Only (Always)"},
    {u"zqSBAR_CP_TEXTONLYINMENUS", u"Text &Only (in Menus)"},
    {u"zqSBAR_CP_IMAGEANDTEXT", u"Image &and Text"},
    {u"zqSBAR_CP_BEGINAGROUP", u"Begin a &Group"},
    {u"zqSBAR_CP_VISIBLE", u"&Visible"},
    {u"zqSBAR_CP_MOSTRECENTLYUSED", u"&Most recently used"},
    {u"zqSBAR_CP_DISTRIBUTED", u"Dis&tributed"},
    {u"zqSBAR_CP_POSITIONMENU", u"&Position"},
    {u"zqSBAR_CP_VIEWLEVELSMENU", u"View&Levels"},
    {u"zqSBAR_CP_ALLVIEWLEVELS", u"All"},
    {u"zqSBAR_CP_SINGLEVIEWLEVELITEMSUFFIX", u" ONLY"},
    {u"zqSBAR_CP_BUTTONGROUPMENU", u"ButtonG&roup"},
    {u"zqSBAR_CP_BUTTONGROUP", u"Group"},
    {u"zqSBAR_CP_BUTTONUNGROUP", u"Ungroup"},
    {u"zqSBAR_ADDEX", u"Add..."},
    {u"zqSBAR_RENAMEEX", u"Rename..."},
    {u"zqSBAR_DELETE", u"Delete"},
    {u"zqSBAR_CLEAR", u"Clear"},
    {u"zqSBAR_VISIBLE", u"Visible"},
    {u"zqSBAR_OK", u"OK"},
    {u"zqSBAR_CANCEL", u"Cancel"},
    {u"zqSBAR_SUBMENUEDITOR", u"SubMenu Editor..."},
    {u"zqSBAR_SUBMENUEDITORCAPTION", u"Harnoway SubMenu Editor"},
    {u"zqSBAR_INSERTEX", u"Insert..."},
    {u"zqSBAR_MOVEUP", u"Move Up"},
    {u"zqSBAR_MOVEDOWN", u"Move Down"},
    {u"zqSBAR_POPUPMENUEDITOR", u"PopupMenu Editor..."},
    {u"zqSBAR_TABSHEET1", u" Toolbars "},
    {u"zqSBAR_TABSHEET2", u" Commands "},
    {u"zqSBAR_TABSHEET3", u" Options "},
    {u"zqSBAR_TOOLBARS", u"Toolb&ars:"},
    {u"zqSBAR_TNEW", u"&New..."},
    {u"zqSBAR_TRENAME", u"R&ename..."},
    {u"zqSBAR_TDELETE", u"&Delete"},
    {u"zqSBAR_TRESET", u"&Reset..."},
    {u"zqSBAR_CLOSE", u"Close"},
    {u"zqSBAR_CAPTION", u"Customize"},
    {u"zqSBAR_CATEGORIES", u"Cate&gories:"},
    {u"zqSBAR_COMMANDS", u"Comman&ds:"},
    {u"zqSBAR_DESCRIPTION", u"Description  "},
    {u"zqSBAR_MDIMINIMIZE", u"Minimize Window"},
    {u"zqSBAR_MDIRESTORE", u"Restore Window"},
    {u"zqSBAR_MDICLOSE", u"Close Window"},
    {u"zqSBAR_CUSTOMIZE", u"&Customize..."},
    {u"zqSBAR_ADDREMOVEBUTTONS", u"&Add or Remove Buttons"},
    {u"zqSBAR_MOREBUTTONS", u"More Buttons"},
    {u"zqSBAR_RESETTOOLBAR", u"&Reset Toolbar"},
    {u"zqSBAR_EXPAND", u"Expand (Ctrl-Down)"},
    {u"zqSBAR_DRAGTOMAKEMENUFLOAT", u"Drag to make this menu float"},
    {u"zqSBAR_MORECOMMANDS", u"&More Commands..."},
    {u"zqSBAR_SHOWBELOWRIBBON", u"&Show Quick Access Toolbar Below the Ribbon"},
    {u"zqSBAR_SHOWABOVERIBBON", u"&Show Quick Access Toolbar Above the Ribbon"},
    {u"zqSBAR_MINIMIZERIBBON", u"Mi&nimize the Ribbon"},
    {u"zqSBAR_ADDTOQAT", u"&Add to Quick Access Toolbar"},
    {u"zqSBAR_ADDTOQATITEMNAME", u"&Add %s to Quick Access Toolbar"},
    {u"zqSBAR_REMOVEFROMQAT", u"&Remove from Quick Access Toolbar"},
    {u"zqSBAR_CUSTOMIZEQAT", u"Customize Quick Access Toolbar"},
    {u"zqSBAR_ADDGALLERYNAME", u"Gallery"},
    {u"zqSBAR_SHOWALLGALLERYGROUPS", u"Show all groups"},
    {u"zqSBAR_HIDEALLGALLERYGROUPS", u"Hide all groups"},
    {u"zqSBAR_CLEARGALLERYFILTER", u"Clear filter"},
    {u"zqSBAR_GALLERYEMPTYFILTERCAPTION", u"<empty>"},
    {u"zqSBAR_TOOLBARNEWNAME", u"Custom "},
    {u"zqSBAR_CATEGORYADD", u"Add Category"},
    {u"zqSBAR_CATEGORYINSERT", u"Insert Category"},
    {u"zqSBAR_CATEGORYRENAME", u"Rename Category"},
    {u"zqSBAR_TOOLBARADD", u"Add Toolbar"},
    {u"zqSBAR_TOOLBARRENAME", u"Rename Toolbar"},
    {u"zqSBAR_CATEGORYNAME", u"&Category name:"},
    {u"zqSBAR_TOOLBARNAME", u"&Toolbar name:"},
    {u"zqSBAR_CUSTOMIZINGFORM", u"Customization Form..."},
    {u"zqSBAR_MODIFY", u"... modify"},
    {u"zqSBAR_PERSMENUSANDTOOLBARS", u"Personalized Menus and Toolbars  "},
    {u"zqSBAR_MENUSSHOWRECENTITEMS", u"Me&nus show recently used commands first"},
    {u"zqSBAR_SHOWFULLMENUSAFTERDELAY", u"Show f&ull menus after a short delay"},
    {u"zqSBAR_RESETUSAGEDATA", u"&Reset my usage data"},
    {u"zqSBAR_OTHEROPTIONS", u"Other  "},
    {u"zqSBAR_LARGEICONS", u"&Large icons"},
    {u"zqSBAR_HINTOPT1", u"Show Tool&Tips on toolbars"},
    {u"zqSBAR_HINTOPT2", u"Show s&hortcut keys in ToolTips"},
    {u"zqSBAR_MENUANIMATIONS", u"&Menu animations:"},
    {u"zqSBAR_MENUANIM1", u"(None)"},
    {u"zqSBAR_MENUANIM2", u"Random"},
    {u"zqSBAR_MENUANIM3", u"Unfold"},
    {u"zqSBAR_MENUANIM4", u"Slide"},
    {u"zqSBAR_MENUANIM5", u"Fade"},
    {u"zqSBAR_CANTFINDBARMANAGERFORSTATUSBAR", u"A bar manager cannot be found for the status bar"},
    {u"zqSBAR_BUTTONDEFAULTACTIONDESCRIPTION", u"Press"},
    {u"SBlob", u"(Blob)"},
    {u"zqSBAR_APPMENUOUTSIDERIBBON", u"The Application Menu cannot be displayed outside the Ribbon"},
    {u"zqSBAR_GDIPLUSNEEDED", u"%s requires the Microsoft GDI+ library to be installed"},
    {u"zqSBAR_RIBBONMORETHANONE", u"There should be only one %s instance on the form"},
    {u"zqSBAR_RIBBONBADOWNER", u"%s should have TCustomForm as its Owner"},
    {u"zqSBAR_RIBBONBADPARENT", u"%s should have TCustomForm as its Parent"},
    {u"zqSBAR_RIBBONADDTAB", u"Add Tab"},
    {u"zqSBAR_RIBBONDELETETAB", u"Delete Tab"},
    {u"zqSBAR_RIBBONADDEMPTYGROUP", u"Add Empty Group"},
    {u"zqSBAR_RIBBONADDGROUPWITHTOOLBAR", u"Add Group With Toolbar"},
    {u"zqSBAR_RIBBONDELETEGROUP", u"Delete Group"},
    {u"zqSBAR_ACCESSIBILITY_RIBBONNAME", u"Ribbon"},
    {u"zqSBAR_ACCESSIBILITY_RIBBONTABCOLLECTIONNAME", u"Ribbon Tabs"},
    {u"zqSBAR_STATUSBARTEXTPANEL", u"Text Panel"},
    {u"zqSBAR_STATUSBARCONTAINERPANEL", u"Container Panel"},
    {u"zqSBAR_STATUSBARKEYBOARDSTATEPANEL", u"Keyboard State Panel"},
    {u"zqSBAR_STATUSBARSTATEINDICATORPANEL", u"State Indicator Panel"},
    {u"zqSBAR_STATUSBARTOOLBARPANEL", u"Toolbar Panel"},
};

// Needs no units started: it reads the table directly and resolves each string from its resource,
// without going through the repository.
TEST(BarStrs, TableHoldsEveryTextInRegistrationOrder) {
  // An ASSERT, because the loop below indexes both arrays up to BarStringCount; with a shorter
  // expected list it would read past the end of kBarTexts. It also catches a string added on one
  // side only.
  ASSERT_EQ(std::size(kBarTexts), static_cast<size_t>(zqBarStrs::BarStringCount));
  for (Integer i = 0; i < zqBarStrs::BarStringCount; ++i) {
    // Adds the index to a failure message, since the two comparisons would not otherwise say which
    // entry of the table they belong to.
    SCOPED_TRACE(i);
    // The name is compared as well as the text because texts repeat: "OK" stands under three names
    // and "Select item" under two, so the text alone could not show that two such entries had
    // changed places.
    EXPECT_EQ(String(kBarTexts[i].Name), String(zqBarStrs::BarStrings[i].Name));
    // The table holds a reference to the resource string and not its characters, so the text has
    // to be resolved before it can be compared.
    EXPECT_EQ(String(kBarTexts[i].Text), ResolveResourceString(zqBarStrs::BarStrings[i].ResString));
  }
}

TEST(BarStrs, ProductLivesFromUnitStartToUnitEnd) {
  // The list of units is global to the process. Clearing it first means that InitializeUnits
  // starts what this test registers, whatever ran before.
  qvUnits::Clear();
  zqBarStrs::RegisterUnit();
  // Registering comes first, because InitializeUnits works on the units registered so far. The
  // product is looked up after this call and is gone again after FinalizeUnits.
  InitializeUnits();
  TzqResourceStringsRepository* repo = zqCore::GetResourceStringsRepository();
  const Integer index = repo->GetProductIndexByName(u"Harnoway");
  // A negative index means that the name was not found. The test has to stop here then, as the
  // next line would ask for a product at that index.
  ASSERT_GE(index, 0);
  // The product is borrowed from the repository, so the test does not delete it, and it does not
  // use the pointer again once FinalizeUnits has run.
  TzqProductResourceStrings* product = repo->Products(index);
  // Equal to the number of entries in kBarTexts, but written out, so adding a string means
  // changing this number along with the list. Together with the lookups below it shows that the
  // product holds nothing beyond the expected names.
  EXPECT_EQ(188, product->ResStringsCount());
  // Every name reaches its own text, spaces at either end kept.
  for (const NamedText& t : kBarTexts) {
    // Goes by name and not by position, unlike the first test, so it checks the product's own
    // lookup. The index found is used for the value straight away, and a missing name stops the
    // test before GetValues gets a negative index.
    const Integer i = product->GetIndexByName(t.Name);
    ASSERT_GE(i, 0) << ::testing::PrintToString(String(t.Name));
    EXPECT_EQ(String(t.Text), product->GetValues(i));
  }
  // The repository can be asked by string name alone, without choosing a product. This entry is a
  // good probe because its leading space has to survive.
  EXPECT_EQ(u" ONLY", repo->GetOriginalValue(u"zqSBAR_CP_SINGLEVIEWLEVELITEMSUFFIX"));
  // The product name is compared with case.
  EXPECT_LT(repo->GetProductIndexByName(u"harnoway"), 0);
  // From here on the repository is fetched anew through zqCore and not through the saved pointer;
  // it can still be reached after the units have ended, but without this product.
  FinalizeUnits();
  EXPECT_LT(zqCore::GetResourceStringsRepository()->GetProductIndexByName(u"Harnoway"), 0);
  // An unknown name yields an empty string, not an error, so a caller cannot tell a missing string
  // from an empty one by the value alone.
  EXPECT_EQ(u"", zqCore::GetResourceStringsRepository()->GetOriginalValue(u"zqSBAR_EXPAND"));
  // Ending the units takes away the registration and not the text: the resource string itself
  // still resolves when asked for directly.
  EXPECT_EQ(u"Expand (Ctrl-Down)", ResolveResourceString(&zqSBAR_EXPAND));
  // Leaves no registered unit behind for the tests that follow in the same process.
  qvUnits::Clear();
}

}  // namespace
