/*
 * Defines the English texts of the bars, their customization dialogs and the ribbon as resource
 * strings, and makes them known by name to a shared repository. Code uses a text through its
 * constant, as the name and item dialogs do with ResolveResourceString, while BarStrings pairs the
 * same constants with their names. When the unit starts, the repository receives the product name
 * and a callback that adds the table's entries; when it ends, the product is taken out under the
 * same name. A new text therefore needs both a constant and a table entry.
 */
#include "ui/barext/customize/zqBarStrs.h"

#include "core/Units.h"

// In C++ a const at namespace scope is local to its source file unless an earlier declaration
// makes it extern. A new string needs such a declaration in the header before other files can link
// to it.
const TResStringRec zqSBAR_LOOKUPDIALOGCAPTION = {u"Select value"};
const TResStringRec zqSBAR_LOOKUPDIALOGOK = {u"OK"};
const TResStringRec zqSBAR_LOOKUPDIALOGCANCEL = {u"Cancel"};
// Same words as the lookup dialog's buttons, but separate records with names of their own, so
// changing one pair leaves the other alone. zqSBAR_OK and zqSBAR_CANCEL further down are a third
// pair.
const TResStringRec zqSBAR_DIALOGOK = {u"OK"};
const TResStringRec zqSBAR_DIALOGCANCEL = {u"Cancel"};
// The sixteen colour names run from suffix 0 to 15, so 0 is Black, 9 is Red and 15 is White.
// Suffix and text belong together: moving a text to another constant would label a colour wrongly.
const TResStringRec zqSBAR_COLOR_STR_0 = {u"Black"};
const TResStringRec zqSBAR_COLOR_STR_1 = {u"Maroon"};
const TResStringRec zqSBAR_COLOR_STR_2 = {u"Green"};
const TResStringRec zqSBAR_COLOR_STR_3 = {u"Olive"};
const TResStringRec zqSBAR_COLOR_STR_4 = {u"Navy"};
const TResStringRec zqSBAR_COLOR_STR_5 = {u"Purple"};
const TResStringRec zqSBAR_COLOR_STR_6 = {u"Teal"};
const TResStringRec zqSBAR_COLOR_STR_7 = {u"Gray"};
const TResStringRec zqSBAR_COLOR_STR_8 = {u"Silver"};
const TResStringRec zqSBAR_COLOR_STR_9 = {u"Red"};
const TResStringRec zqSBAR_COLOR_STR_10 = {u"Lime"};
const TResStringRec zqSBAR_COLOR_STR_11 = {u"Yellow"};
const TResStringRec zqSBAR_COLOR_STR_12 = {u"Blue"};
const TResStringRec zqSBAR_COLOR_STR_13 = {u"Fuchsia"};
const TResStringRec zqSBAR_COLOR_STR_14 = {u"Aqua"};
const TResStringRec zqSBAR_COLOR_STR_15 = {u"White"};
// The parentheses set this entry and the next apart from the real colour names above.
const TResStringRec zqSBAR_COLORAUTOTEXT = {u"(automatic)"};
const TResStringRec zqSBAR_COLORCUSTOMTEXT = {u"(custom)"};
const TResStringRec zqSBAR_DATETODAY = {u"Today"};
const TResStringRec zqSBAR_DATECLEAR = {u"Clear"};
const TResStringRec zqSBAR_DATEDIALOGCAPTION = {u"Select the date"};
const TResStringRec zqSBAR_TREEVIEWDIALOGCAPTION = {u"Select item"};
const TResStringRec zqSBAR_IMAGEDIALOGCAPTION = {u"Select item"};
const TResStringRec zqSBAR_IMAGEINDEX = {u"Image Index"};
const TResStringRec zqSBAR_IMAGETEXT = {u"Text"};
// An unfinished phrase: the trailing blank is part of the text, so that a name joined straight on
// stays a separate word.
const TResStringRec zqSBAR_PLACEFORCONTROL = {u"The place for the "};
// The class name inside the message is plain text. Renaming the class does not change it, and a
// translation should leave it as it is.
const TResStringRec zqSBAR_CANTASSIGNCONTROL = {u"You cannot assign the same control to more than one TzqBarControlContainerItem"};
const TResStringRec zqSBAR_CXEDITVALUEDIALOGCAPTION = {u"Enter value"};
// %s takes the toolbar's name: for Main the question reads "...made to the 'Main' toolbar?". The
// quotes belong to the text, so the argument is passed without any.
const TResStringRec zqSBAR_WANTTORESETTOOLBAR = {u"Are you sure you want to reset the changes made to the '%s' toolbar?"};
// Has no placeholder. The three blanks before the closing question are the only break between
// explanation and question, as the text contains no line feed.
const TResStringRec zqSBAR_WANTTORESETUSAGEDATA = {u"This will delete the record of the commands you've used in this application and restore the default set of visible commands to the menus and toolbars. It will not undo any explicit customizations.   Are you sure you want to proceed?"};
const TResStringRec zqSBAR_BARMANAGERMORETHANONE = {u"A control should contain only a single TzqBarManager"};
const TResStringRec zqSBAR_BARMANAGERBADOWNER = {u"TzqBarManager should have TWinControl as its Owner"};
const TResStringRec zqSBAR_NOBARMANAGERS = {u"There are no TzqBarManagers available"};
// For one toolbar, whose name replaces %s. The next string covers a selection of several and takes
// no argument, so the two cannot be swapped without changing the call.
const TResStringRec zqSBAR_WANTTODELETETOOLBAR = {u"Are you sure you want to delete the '%s' toolbar?"};
const TResStringRec zqSBAR_WANTTODELETETOOLBARS = {u"Are you sure you want to delete selected toolbars?"};
// Asks about the category itself, while the next string asks about the commands in it. Both take
// the category's name as their single argument.
const TResStringRec zqSBAR_WANTTODELETECATEGORY = {u"Are you sure you want to delete the '%s' category?"};
const TResStringRec zqSBAR_WANTTOCLEARCOMMANDS = {u"Are you sure you want to delete all commands in the '%s' category?"};
const TResStringRec zqSBAR_RECURSIVEMENUS = {u"You cannot create recursive menus"};
const TResStringRec zqSBAR_COMMANDNAMECANNOTBEBLANK = {u"A command name cannot be blank. Please enter a name."};
// Shown by TzqBarNameEd::FormCloseQuery with the typed name: for Main it gives "A toolbar named
// 'Main' already exists. Type another name." A translation has to keep exactly one %s.
const TResStringRec zqSBAR_TOOLBAREXISTS = {u"A toolbar named '%s' already exists. Type another name."};
const TResStringRec zqSBAR_RECURSIVEGROUPS = {u"You cannot create recursive groups"};
const TResStringRec zqSBAR_WANTTODELETECOMPLEXITEM = {u"One of the selected objects is an item which has several links. Are you sure you want to delete these links?"};
// Names two classes literally, the button and the toolbar it may sit on; both are identifiers and
// not words to translate.
const TResStringRec zqSBAR_CANTPLACEQUICKACCESSGROUPBUTTON = {u"You can place TzqRibbonQuickAccessGroupButton only on TzqRibbonQuickAccessToolbar"};
const TResStringRec zqSBAR_QUICKACCESSGROUPBUTTONTOOLBARNOTDOCKEDINRIBBON = {u"Quick Access Group Button's Toolbar is not docked in the Ribbon"};
const TResStringRec zqSBAR_QUICKACCESSALREADYHASGROUPBUTTON = {u"The Quick Access Toolbar already contains GroupButton with the same toolbar"};
const TResStringRec zqSBAR_CANTPLACESEPARATOR = {u"A separator item cannot be placed on the specified toolbar"};
const TResStringRec zqSBAR_CANTPLACERIBBONGALLERY = {u"You can place TzqRibbonGalleryItem only on the Ribbon"};
const TResStringRec zqSBAR_CANTMERGEBARMANAGER = {u"You cannot merge with the specified bar manager"};
const TResStringRec zqSBAR_CANTMERGETOOLBAR = {u"You cannot merge with the specified toolbar"};
const TResStringRec zqSBAR_CANTMERGEWITHMERGEDTOOLBAR = {u"You cannot merge a toolbar with a toolbar that is already merged"};
const TResStringRec zqSBAR_CANTUNMERGETOOLBAR = {u"You cannot unmerge the specified toolbar"};
// Covers a toolbar that has itself been merged into another; the next string covers the reverse, a
// toolbar that others were merged into. Neither says which toolbar it is.
const TResStringRec zqSBAR_ONEOFTOOLBARSALREADYMERGED = {u"One of the toolbars of the specified bar manager is already merged"};
const TResStringRec zqSBAR_ONEOFTOOLBARSHASMERGEDTOOLBARS = {u"One of the toolbars of the specified bar manager has merged toolbars"};
// Unlike the previous string, this one names the toolbar and so needs an argument.
const TResStringRec zqSBAR_TOOLBARHASMERGEDTOOLBARS = {u"The '%s' toolbar has merged toolbars"};
// The arguments fill the placeholders from left to right: with Edit and Main it says that Edit is
// already merged with Main. A translation that turns the sentence round would swap the two roles.
const TResStringRec zqSBAR_TOOLBARSALREADYMERGED = {u"The '%s' toolbar is already merged with the '%s' toolbar"};
// Takes its two names in the same order as the string above.
const TResStringRec zqSBAR_TOOLBARSARENOTMERGED = {u"The '%s' toolbar is not merged with the '%s' toolbar"};
const TResStringRec zqSBAR_DEFAULTCATEGORYNAME = {u"Default"};
// This and the four captions below are starting texts for new items and carry no & mnemonic,
// unlike the commands that follow.
const TResStringRec zqSBAR_NEWBUTTONCAPTION = {u"New Button"};
const TResStringRec zqSBAR_NEWITEMCAPTION = {u"New Item"};
const TResStringRec zqSBAR_NEWRIBBONGALLERYITEMCAPTION = {u"New Gallery"};
const TResStringRec zqSBAR_NEWSEPARATORCAPTION = {u"New Separator"};
const TResStringRec zqSBAR_NEWSUBITEMCAPTION = {u"New SubItem"};
// From here on many texts contain &, which by Windows convention marks the next letter as the
// keyboard mnemonic and is not displayed: this one reads "Add SubItem" with S marked.
const TResStringRec zqSBAR_CP_ADDSUBITEM = {u"Add &SubItem"};
const TResStringRec zqSBAR_CP_ADDBUTTON = {u"Add &Button"};
// The & stands inside the word, so the mnemonic is A and not L.
const TResStringRec zqSBAR_CP_ADDLARGEBUTTON = {u"Add L&argeButton"};
const TResStringRec zqSBAR_CP_ADDSEPARATOR = {u"Add &Separator"};
const TResStringRec zqSBAR_CP_ADDZQITEM = {u"Add &Item"};
const TResStringRec zqSBAR_CP_ADDCXITEM = {u"Add &cxEditItem"};
const TResStringRec zqSBAR_CP_ADDGROUPBUTTON = {u"Add Gro&upButton"};
// Removes the item itself, whereas the next text speaks of the link, one placement of an item. The
// two must not be mixed up in a translation.
const TResStringRec zqSBAR_CP_DELETEITEM = {u"Delete Item"};
const TResStringRec zqSBAR_CP_DELETELINK = {u"Delete Link"};
const TResStringRec zqSBAR_CP_RESET = {u"&Reset"};
// The same word exists as zqSBAR_DELETE without a mnemonic and as zqSBAR_TDELETE with one; they
// are separate records, so a change to one has to be repeated where wanted.
const TResStringRec zqSBAR_CP_DELETE = {u"&Delete"};
const TResStringRec zqSBAR_CP_NAME = {u"&Name:"};
const TResStringRec zqSBAR_CP_CAPTION = {u"&Caption:"};
const TResStringRec zqSBAR_CP_BUTTONPAINTSTYLEMENU = {u"Button Paint &Style"};
// The four paint styles mark U, T, O and A, four different letters. Keep them distinct when
// rewording, or one key would stand for two styles.
const TResStringRec zqSBAR_CP_DEFAULTSTYLE = {u"Defa&ult style"};
const TResStringRec zqSBAR_CP_TEXTONLYALWAYS = {u"&Text Only (Always)"};
const TResStringRec zqSBAR_CP_TEXTONLYINMENUS = {u"Text &Only (in Menus)"};
const TResStringRec zqSBAR_CP_IMAGEANDTEXT = {u"Image &and Text"};
const TResStringRec zqSBAR_CP_BEGINAGROUP = {u"Begin a &Group"};
const TResStringRec zqSBAR_CP_VISIBLE = {u"&Visible"};
const TResStringRec zqSBAR_CP_MOSTRECENTLYUSED = {u"&Most recently used"};
const TResStringRec zqSBAR_CP_DISTRIBUTED = {u"Dis&tributed"};
const TResStringRec zqSBAR_CP_POSITIONMENU = {u"&Position"};
const TResStringRec zqSBAR_CP_VIEWLEVELSMENU = {u"View&Levels"};
const TResStringRec zqSBAR_CP_ALLVIEWLEVELS = {u"All"};
// Begins with a blank because it is joined to the end of another text: "Large" followed by it
// gives "Large ONLY". Trimming it would run the words together.
const TResStringRec zqSBAR_CP_SINGLEVIEWLEVELITEMSUFFIX = {u" ONLY"};
const TResStringRec zqSBAR_CP_BUTTONGROUPMENU = {u"ButtonG&roup"};
const TResStringRec zqSBAR_CP_BUTTONGROUP = {u"Group"};
const TResStringRec zqSBAR_CP_BUTTONUNGROUP = {u"Ungroup"};
// The three dots follow the Windows convention for a command that asks for more input before it
// acts; zqSBAR_DELETE and zqSBAR_CLEAR below have none.
const TResStringRec zqSBAR_ADDEX = {u"Add..."};
const TResStringRec zqSBAR_RENAMEEX = {u"Rename..."};
const TResStringRec zqSBAR_DELETE = {u"Delete"};
const TResStringRec zqSBAR_CLEAR = {u"Clear"};
const TResStringRec zqSBAR_VISIBLE = {u"Visible"};
// Caption of the OK button in both the name dialog and the add-item dialog, which set it each time
// they open; changing it affects both.
const TResStringRec zqSBAR_OK = {u"OK"};
const TResStringRec zqSBAR_CANCEL = {u"Cancel"};
const TResStringRec zqSBAR_SUBMENUEDITOR = {u"SubMenu Editor..."};
// Becomes the caption of the sub-menu editor window. The product name is written out here and not
// taken from ProductName, so changing that constant does not change this caption.
const TResStringRec zqSBAR_SUBMENUEDITORCAPTION = {u"Harnoway SubMenu Editor"};
const TResStringRec zqSBAR_INSERTEX = {u"Insert..."};
const TResStringRec zqSBAR_MOVEUP = {u"Move Up"};
const TResStringRec zqSBAR_MOVEDOWN = {u"Move Down"};
const TResStringRec zqSBAR_POPUPMENUEDITOR = {u"PopupMenu Editor..."};
// The blanks at both ends of the three tab captions are part of the text. Code that compares
// captions has to allow for them.
const TResStringRec zqSBAR_TABSHEET1 = {u" Toolbars "};
const TResStringRec zqSBAR_TABSHEET2 = {u" Commands "};
const TResStringRec zqSBAR_TABSHEET3 = {u" Options "};
const TResStringRec zqSBAR_TOOLBARS = {u"Toolb&ars:"};
const TResStringRec zqSBAR_TNEW = {u"&New..."};
// Marks E, which leaves R to "&Reset..." two lines down. With A, N and D the five texts from
// zqSBAR_TOOLBARS on use five different letters.
const TResStringRec zqSBAR_TRENAME = {u"R&ename..."};
const TResStringRec zqSBAR_TDELETE = {u"&Delete"};
const TResStringRec zqSBAR_TRESET = {u"&Reset..."};
const TResStringRec zqSBAR_CLOSE = {u"Close"};
const TResStringRec zqSBAR_CAPTION = {u"Customize"};
// Marks G, and the commands label below marks D; neither uses the shared initial C.
const TResStringRec zqSBAR_CATEGORIES = {u"Cate&gories:"};
const TResStringRec zqSBAR_COMMANDS = {u"Comman&ds:"};
// Ends in two blanks, as do zqSBAR_PERSMENUSANDTOOLBARS and zqSBAR_OTHEROPTIONS. They are easily
// lost when an editor or a translation tool trims text.
const TResStringRec zqSBAR_DESCRIPTION = {u"Description  "};
const TResStringRec zqSBAR_MDIMINIMIZE = {u"Minimize Window"};
const TResStringRec zqSBAR_MDIRESTORE = {u"Restore Window"};
const TResStringRec zqSBAR_MDICLOSE = {u"Close Window"};
const TResStringRec zqSBAR_CUSTOMIZE = {u"&Customize..."};
const TResStringRec zqSBAR_ADDREMOVEBUTTONS = {u"&Add or Remove Buttons"};
const TResStringRec zqSBAR_MOREBUTTONS = {u"More Buttons"};
const TResStringRec zqSBAR_RESETTOOLBAR = {u"&Reset Toolbar"};
// The key is spelled out in the text and not derived from a shortcut setting, so changing the key
// means changing this string as well.
const TResStringRec zqSBAR_EXPAND = {u"Expand (Ctrl-Down)"};
const TResStringRec zqSBAR_DRAGTOMAKEMENUFLOAT = {u"Drag to make this menu float"};
const TResStringRec zqSBAR_MORECOMMANDS = {u"&More Commands..."};
// This and the next string are opposites that differ in one word, Below or Above, and share the
// mnemonic S.
const TResStringRec zqSBAR_SHOWBELOWRIBBON = {u"&Show Quick Access Toolbar Below the Ribbon"};
const TResStringRec zqSBAR_SHOWABOVERIBBON = {u"&Show Quick Access Toolbar Above the Ribbon"};
const TResStringRec zqSBAR_MINIMIZERIBBON = {u"Mi&nimize the Ribbon"};
const TResStringRec zqSBAR_ADDTOQAT = {u"&Add to Quick Access Toolbar"};
// For an item called Copy the result is "&Add Copy to Quick Access Toolbar", with A marked. An &
// in the inserted name would bring a second mark, so a caption has to lose its own before it goes
// in.
const TResStringRec zqSBAR_ADDTOQATITEMNAME = {u"&Add %s to Quick Access Toolbar"};
const TResStringRec zqSBAR_REMOVEFROMQAT = {u"&Remove from Quick Access Toolbar"};
const TResStringRec zqSBAR_CUSTOMIZEQAT = {u"Customize Quick Access Toolbar"};
const TResStringRec zqSBAR_ADDGALLERYNAME = {u"Gallery"};
const TResStringRec zqSBAR_SHOWALLGALLERYGROUPS = {u"Show all groups"};
const TResStringRec zqSBAR_HIDEALLGALLERYGROUPS = {u"Hide all groups"};
const TResStringRec zqSBAR_CLEARGALLERYFILTER = {u"Clear filter"};
const TResStringRec zqSBAR_GALLERYEMPTYFILTERCAPTION = {u"<empty>"};
// Another prefix with a meaningful trailing blank: followed by 1 it gives "Custom 1".
const TResStringRec zqSBAR_TOOLBARNEWNAME = {u"Custom "};
// ShowNameDialog picks this and the next two as the window caption for a category name by AMode 0,
// 1 and 2.
const TResStringRec zqSBAR_CATEGORYADD = {u"Add Category"};
const TResStringRec zqSBAR_CATEGORYINSERT = {u"Insert Category"};
const TResStringRec zqSBAR_CATEGORYRENAME = {u"Rename Category"};
// The toolbar counterparts, for AMode 0 and 1. Toolbars have no insert mode, so 2 has no caption
// here.
const TResStringRec zqSBAR_TOOLBARADD = {u"Add Toolbar"};
const TResStringRec zqSBAR_TOOLBARRENAME = {u"Rename Toolbar"};
// Goes on the label LName when a category is named; the next string takes its place for a toolbar.
const TResStringRec zqSBAR_CATEGORYNAME = {u"&Category name:"};
const TResStringRec zqSBAR_TOOLBARNAME = {u"&Toolbar name:"};
const TResStringRec zqSBAR_CUSTOMIZINGFORM = {u"Customization Form..."};
const TResStringRec zqSBAR_MODIFY = {u"... modify"};
const TResStringRec zqSBAR_PERSMENUSANDTOOLBARS = {u"Personalized Menus and Toolbars  "};
// From here to zqSBAR_MENUANIMATIONS the marked letters are N, U, R, L, T, H and M, none of them
// twice. The mnemonics in the middle of words keep it so.
const TResStringRec zqSBAR_MENUSSHOWRECENTITEMS = {u"Me&nus show recently used commands first"};
const TResStringRec zqSBAR_SHOWFULLMENUSAFTERDELAY = {u"Show f&ull menus after a short delay"};
const TResStringRec zqSBAR_RESETUSAGEDATA = {u"&Reset my usage data"};
const TResStringRec zqSBAR_OTHEROPTIONS = {u"Other  "};
const TResStringRec zqSBAR_LARGEICONS = {u"&Large icons"};
const TResStringRec zqSBAR_HINTOPT1 = {u"Show Tool&Tips on toolbars"};
const TResStringRec zqSBAR_HINTOPT2 = {u"Show s&hortcut keys in ToolTips"};
const TResStringRec zqSBAR_MENUANIMATIONS = {u"&Menu animations:"};
// The suffixes of the animation names start at 1, not at 0 as the colour suffixes do, so 1 is
// "(None)" and 5 is Fade. Code that counts from zero has to add one.
const TResStringRec zqSBAR_MENUANIM1 = {u"(None)"};
const TResStringRec zqSBAR_MENUANIM2 = {u"Random"};
const TResStringRec zqSBAR_MENUANIM3 = {u"Unfold"};
const TResStringRec zqSBAR_MENUANIM4 = {u"Slide"};
const TResStringRec zqSBAR_MENUANIM5 = {u"Fade"};
const TResStringRec zqSBAR_CANTFINDBARMANAGERFORSTATUSBAR = {u"A bar manager cannot be found for the status bar"};
const TResStringRec zqSBAR_BUTTONDEFAULTACTIONDESCRIPTION = {u"Press"};
// Lacks the prefix the other constants share, and its table entry is called "SBlob" accordingly.
const TResStringRec SBlob = {u"(Blob)"};
const TResStringRec zqSBAR_APPMENUOUTSIDERIBBON = {u"The Application Menu cannot be displayed outside the Ribbon"};
// The argument opens the sentence, so it should be a name that can stand there, such as a class
// name.
const TResStringRec zqSBAR_GDIPLUSNEEDED = {u"%s requires the Microsoft GDI+ library to be installed"};
// Here the name stands in mid-sentence; the next two messages start with it. Each takes one
// argument and differs in the rule it states: number, owner or parent.
const TResStringRec zqSBAR_RIBBONMORETHANONE = {u"There should be only one %s instance on the form"};
const TResStringRec zqSBAR_RIBBONBADOWNER = {u"%s should have TCustomForm as its Owner"};
const TResStringRec zqSBAR_RIBBONBADPARENT = {u"%s should have TCustomForm as its Parent"};
const TResStringRec zqSBAR_RIBBONADDTAB = {u"Add Tab"};
const TResStringRec zqSBAR_RIBBONDELETETAB = {u"Delete Tab"};
const TResStringRec zqSBAR_RIBBONADDEMPTYGROUP = {u"Add Empty Group"};
const TResStringRec zqSBAR_RIBBONADDGROUPWITHTOOLBAR = {u"Add Group With Toolbar"};
const TResStringRec zqSBAR_RIBBONDELETEGROUP = {u"Delete Group"};
const TResStringRec zqSBAR_ACCESSIBILITY_RIBBONNAME = {u"Ribbon"};
const TResStringRec zqSBAR_ACCESSIBILITY_RIBBONTABCOLLECTIONNAME = {u"Ribbon Tabs"};

namespace zqBarStrs {

// Used as the key both to register and to unregister, so the two calls cannot drift apart. The
// second const keeps the pointer itself from being redirected.
const char16_t* const ProductName = u"Harnoway";

// Maps each constant's name to the address of its record. The compiler does not check that the two
// halves of a row agree, so a copied row with one half unchanged would file a text under the wrong
// name. More rows than BarStringCount do not compile, but fewer do: C++ fills the rest with null
// entries, which AddBarStrings would pass on. Raise the count together with every row added; there
// are 183 now, one for each string above.
const TzqBarStringEntry BarStrings[BarStringCount] = {
    {u"zqSBAR_LOOKUPDIALOGCAPTION", &zqSBAR_LOOKUPDIALOGCAPTION},
    {u"zqSBAR_LOOKUPDIALOGOK", &zqSBAR_LOOKUPDIALOGOK},
    {u"zqSBAR_LOOKUPDIALOGCANCEL", &zqSBAR_LOOKUPDIALOGCANCEL},
    {u"zqSBAR_DIALOGOK", &zqSBAR_DIALOGOK},
    {u"zqSBAR_DIALOGCANCEL", &zqSBAR_DIALOGCANCEL},
    {u"zqSBAR_COLOR_STR_0", &zqSBAR_COLOR_STR_0},
    {u"zqSBAR_COLOR_STR_1", &zqSBAR_COLOR_STR_1},
    {u"zqSBAR_COLOR_STR_2", &zqSBAR_COLOR_STR_2},
    {u"zqSBAR_COLOR_STR_3", &zqSBAR_COLOR_STR_3},
    {u"zqSBAR_COLOR_STR_4", &zqSBAR_COLOR_STR_4},
    {u"zqSBAR_COLOR_STR_5", &zqSBAR_COLOR_STR_5},
    {u"zqSBAR_COLOR_STR_6", &zqSBAR_COLOR_STR_6},
    {u"zqSBAR_COLOR_STR_7", &zqSBAR_COLOR_STR_7},
    {u"zqSBAR_COLOR_STR_8", &zqSBAR_COLOR_STR_8},
    {u"zqSBAR_COLOR_STR_9", &zqSBAR_COLOR_STR_9},
    {u"zqSBAR_COLOR_STR_10", &zqSBAR_COLOR_STR_10},
    {u"zqSBAR_COLOR_STR_11", &zqSBAR_COLOR_STR_11},
    {u"zqSBAR_COLOR_STR_12", &zqSBAR_COLOR_STR_12},
    {u"zqSBAR_COLOR_STR_13", &zqSBAR_COLOR_STR_13},
    {u"zqSBAR_COLOR_STR_14", &zqSBAR_COLOR_STR_14},
    {u"zqSBAR_COLOR_STR_15", &zqSBAR_COLOR_STR_15},
    {u"zqSBAR_COLORAUTOTEXT", &zqSBAR_COLORAUTOTEXT},
    {u"zqSBAR_COLORCUSTOMTEXT", &zqSBAR_COLORCUSTOMTEXT},
    {u"zqSBAR_DATETODAY", &zqSBAR_DATETODAY},
    {u"zqSBAR_DATECLEAR", &zqSBAR_DATECLEAR},
    {u"zqSBAR_DATEDIALOGCAPTION", &zqSBAR_DATEDIALOGCAPTION},
    {u"zqSBAR_TREEVIEWDIALOGCAPTION", &zqSBAR_TREEVIEWDIALOGCAPTION},
    {u"zqSBAR_IMAGEDIALOGCAPTION", &zqSBAR_IMAGEDIALOGCAPTION},
    {u"zqSBAR_IMAGEINDEX", &zqSBAR_IMAGEINDEX},
    {u"zqSBAR_IMAGETEXT", &zqSBAR_IMAGETEXT},
    {u"zqSBAR_PLACEFORCONTROL", &zqSBAR_PLACEFORCONTROL},
    {u"zqSBAR_CANTASSIGNCONTROL", &zqSBAR_CANTASSIGNCONTROL},
    {u"zqSBAR_CXEDITVALUEDIALOGCAPTION", &zqSBAR_CXEDITVALUEDIALOGCAPTION},
    {u"zqSBAR_WANTTORESETTOOLBAR", &zqSBAR_WANTTORESETTOOLBAR},
    {u"zqSBAR_WANTTORESETUSAGEDATA", &zqSBAR_WANTTORESETUSAGEDATA},
    {u"zqSBAR_BARMANAGERMORETHANONE", &zqSBAR_BARMANAGERMORETHANONE},
    {u"zqSBAR_BARMANAGERBADOWNER", &zqSBAR_BARMANAGERBADOWNER},
    {u"zqSBAR_NOBARMANAGERS", &zqSBAR_NOBARMANAGERS},
    {u"zqSBAR_WANTTODELETETOOLBAR", &zqSBAR_WANTTODELETETOOLBAR},
    {u"zqSBAR_WANTTODELETETOOLBARS", &zqSBAR_WANTTODELETETOOLBARS},
    {u"zqSBAR_WANTTODELETECATEGORY", &zqSBAR_WANTTODELETECATEGORY},
    {u"zqSBAR_WANTTOCLEARCOMMANDS", &zqSBAR_WANTTOCLEARCOMMANDS},
    {u"zqSBAR_RECURSIVEMENUS", &zqSBAR_RECURSIVEMENUS},
    {u"zqSBAR_COMMANDNAMECANNOTBEBLANK", &zqSBAR_COMMANDNAMECANNOTBEBLANK},
    {u"zqSBAR_TOOLBAREXISTS", &zqSBAR_TOOLBAREXISTS},
    {u"zqSBAR_RECURSIVEGROUPS", &zqSBAR_RECURSIVEGROUPS},
    {u"zqSBAR_WANTTODELETECOMPLEXITEM", &zqSBAR_WANTTODELETECOMPLEXITEM},
    {u"zqSBAR_CANTPLACEQUICKACCESSGROUPBUTTON", &zqSBAR_CANTPLACEQUICKACCESSGROUPBUTTON},
    {u"zqSBAR_QUICKACCESSGROUPBUTTONTOOLBARNOTDOCKEDINRIBBON", &zqSBAR_QUICKACCESSGROUPBUTTONTOOLBARNOTDOCKEDINRIBBON},
    {u"zqSBAR_QUICKACCESSALREADYHASGROUPBUTTON", &zqSBAR_QUICKACCESSALREADYHASGROUPBUTTON},
    {u"zqSBAR_CANTPLACESEPARATOR", &zqSBAR_CANTPLACESEPARATOR},
    {u"zqSBAR_CANTPLACERIBBONGALLERY", &zqSBAR_CANTPLACERIBBONGALLERY},
    {u"zqSBAR_CANTMERGEBARMANAGER", &zqSBAR_CANTMERGEBARMANAGER},
    {u"zqSBAR_CANTMERGETOOLBAR", &zqSBAR_CANTMERGETOOLBAR},
    {u"zqSBAR_CANTMERGEWITHMERGEDTOOLBAR", &zqSBAR_CANTMERGEWITHMERGEDTOOLBAR},
    {u"zqSBAR_CANTUNMERGETOOLBAR", &zqSBAR_CANTUNMERGETOOLBAR},
    {u"zqSBAR_ONEOFTOOLBARSALREADYMERGED", &zqSBAR_ONEOFTOOLBARSALREADYMERGED},
    {u"zqSBAR_ONEOFTOOLBARSHASMERGEDTOOLBARS", &zqSBAR_ONEOFTOOLBARSHASMERGEDTOOLBARS},
    {u"zqSBAR_TOOLBARHASMERGEDTOOLBARS", &zqSBAR_TOOLBARHASMERGEDTOOLBARS},
    {u"zqSBAR_TOOLBARSALREADYMERGED", &zqSBAR_TOOLBARSALREADYMERGED},
    {u"zqSBAR_TOOLBARSARENOTMERGED", &zqSBAR_TOOLBARSARENOTMERGED},
    {u"zqSBAR_DEFAULTCATEGORYNAME", &zqSBAR_DEFAULTCATEGORYNAME},
    {u"zqSBAR_NEWBUTTONCAPTION", &zqSBAR_NEWBUTTONCAPTION},
    {u"zqSBAR_NEWITEMCAPTION", &zqSBAR_NEWITEMCAPTION},
    {u"zqSBAR_NEWRIBBONGALLERYITEMCAPTION", &zqSBAR_NEWRIBBONGALLERYITEMCAPTION},
    {u"zqSBAR_NEWSEPARATORCAPTION", &zqSBAR_NEWSEPARATORCAPTION},
    {u"zqSBAR_NEWSUBITEMCAPTION", &zqSBAR_NEWSUBITEMCAPTION},
    {u"zqSBAR_CP_ADDSUBITEM", &zqSBAR_CP_ADDSUBITEM},
    {u"zqSBAR_CP_ADDBUTTON", &zqSBAR_CP_ADDBUTTON},
    {u"zqSBAR_CP_ADDLARGEBUTTON", &zqSBAR_CP_ADDLARGEBUTTON},
    {u"zqSBAR_CP_ADDSEPARATOR", &zqSBAR_CP_ADDSEPARATOR},
    {u"zqSBAR_CP_ADDZQITEM", &zqSBAR_CP_ADDZQITEM},
    {u"zqSBAR_CP_ADDCXITEM", &zqSBAR_CP_ADDCXITEM},
    {u"zqSBAR_CP_ADDGROUPBUTTON", &zqSBAR_CP_ADDGROUPBUTTON},
    {u"zqSBAR_CP_DELETEITEM", &zqSBAR_CP_DELETEITEM},
    {u"zqSBAR_CP_DELETELINK", &zqSBAR_CP_DELETELINK},
    {u"zqSBAR_CP_RESET", &zqSBAR_CP_RESET},
    {u"zqSBAR_CP_DELETE", &zqSBAR_CP_DELETE},
    {u"zqSBAR_CP_NAME", &zqSBAR_CP_NAME},
    {u"zqSBAR_CP_CAPTION", &zqSBAR_CP_CAPTION},
    {u"zqSBAR_CP_BUTTONPAINTSTYLEMENU", &zqSBAR_CP_BUTTONPAINTSTYLEMENU},
    {u"zqSBAR_CP_DEFAULTSTYLE", &zqSBAR_CP_DEFAULTSTYLE},
    {u"zqSBAR_CP_TEXTONLYALWAYS", &zqSBAR_CP_TEXTONLYALWAYS},
    {u"zqSBAR_CP_TEXTONLYINMENUS", &zqSBAR_CP_TEXTONLYINMENUS},
    {u"zqSBAR_CP_IMAGEANDTEXT", &zqSBAR_CP_IMAGEANDTEXT},
    {u"zqSBAR_CP_BEGINAGROUP", &zqSBAR_CP_BEGINAGROUP},
    {u"zqSBAR_CP_VISIBLE", &zqSBAR_CP_VISIBLE},
    {u"zqSBAR_CP_MOSTRECENTLYUSED", &zqSBAR_CP_MOSTRECENTLYUSED},
    {u"zqSBAR_CP_DISTRIBUTED", &zqSBAR_CP_DISTRIBUTED},
    {u"zqSBAR_CP_POSITIONMENU", &zqSBAR_CP_POSITIONMENU},
    {u"zqSBAR_CP_VIEWLEVELSMENU", &zqSBAR_CP_VIEWLEVELSMENU},
    {u"zqSBAR_CP_ALLVIEWLEVELS", &zqSBAR_CP_ALLVIEWLEVELS},
    {u"zqSBAR_CP_SINGLEVIEWLEVELITEMSUFFIX", &zqSBAR_CP_SINGLEVIEWLEVELITEMSUFFIX},
    {u"zqSBAR_CP_BUTTONGROUPMENU", &zqSBAR_CP_BUTTONGROUPMENU},
    {u"zqSBAR_CP_BUTTONGROUP", &zqSBAR_CP_BUTTONGROUP},
    {u"zqSBAR_CP_BUTTONUNGROUP", &zqSBAR_CP_BUTTONUNGROUP},
    {u"zqSBAR_ADDEX", &zqSBAR_ADDEX},
    {u"zqSBAR_RENAMEEX", &zqSBAR_RENAMEEX},
    {u"zqSBAR_DELETE", &zqSBAR_DELETE},
    {u"zqSBAR_CLEAR", &zqSBAR_CLEAR},
    {u"zqSBAR_VISIBLE", &zqSBAR_VISIBLE},
    {u"zqSBAR_OK", &zqSBAR_OK},
    {u"zqSBAR_CANCEL", &zqSBAR_CANCEL},
    {u"zqSBAR_SUBMENUEDITOR", &zqSBAR_SUBMENUEDITOR},
    {u"zqSBAR_SUBMENUEDITORCAPTION", &zqSBAR_SUBMENUEDITORCAPTION},
    {u"zqSBAR_INSERTEX", &zqSBAR_INSERTEX},
    {u"zqSBAR_MOVEUP", &zqSBAR_MOVEUP},
    {u"zqSBAR_MOVEDOWN", &zqSBAR_MOVEDOWN},
    {u"zqSBAR_POPUPMENUEDITOR", &zqSBAR_POPUPMENUEDITOR},
    {u"zqSBAR_TABSHEET1", &zqSBAR_TABSHEET1},
    {u"zqSBAR_TABSHEET2", &zqSBAR_TABSHEET2},
    {u"zqSBAR_TABSHEET3", &zqSBAR_TABSHEET3},
    {u"zqSBAR_TOOLBARS", &zqSBAR_TOOLBARS},
    {u"zqSBAR_TNEW", &zqSBAR_TNEW},
    {u"zqSBAR_TRENAME", &zqSBAR_TRENAME},
    {u"zqSBAR_TDELETE", &zqSBAR_TDELETE},
    {u"zqSBAR_TRESET", &zqSBAR_TRESET},
    {u"zqSBAR_CLOSE", &zqSBAR_CLOSE},
    {u"zqSBAR_CAPTION", &zqSBAR_CAPTION},
    {u"zqSBAR_CATEGORIES", &zqSBAR_CATEGORIES},
    {u"zqSBAR_COMMANDS", &zqSBAR_COMMANDS},
    {u"zqSBAR_DESCRIPTION", &zqSBAR_DESCRIPTION},
    {u"zqSBAR_MDIMINIMIZE", &zqSBAR_MDIMINIMIZE},
    {u"zqSBAR_MDIRESTORE", &zqSBAR_MDIRESTORE},
    {u"zqSBAR_MDICLOSE", &zqSBAR_MDICLOSE},
    {u"zqSBAR_CUSTOMIZE", &zqSBAR_CUSTOMIZE},
    {u"zqSBAR_ADDREMOVEBUTTONS", &zqSBAR_ADDREMOVEBUTTONS},
    {u"zqSBAR_MOREBUTTONS", &zqSBAR_MOREBUTTONS},
    {u"zqSBAR_RESETTOOLBAR", &zqSBAR_RESETTOOLBAR},
    {u"zqSBAR_EXPAND", &zqSBAR_EXPAND},
    {u"zqSBAR_DRAGTOMAKEMENUFLOAT", &zqSBAR_DRAGTOMAKEMENUFLOAT},
    {u"zqSBAR_MORECOMMANDS", &zqSBAR_MORECOMMANDS},
    {u"zqSBAR_SHOWBELOWRIBBON", &zqSBAR_SHOWBELOWRIBBON},
    {u"zqSBAR_SHOWABOVERIBBON", &zqSBAR_SHOWABOVERIBBON},
    {u"zqSBAR_MINIMIZERIBBON", &zqSBAR_MINIMIZERIBBON},
    {u"zqSBAR_ADDTOQAT", &zqSBAR_ADDTOQAT},
    {u"zqSBAR_ADDTOQATITEMNAME", &zqSBAR_ADDTOQATITEMNAME},
    {u"zqSBAR_REMOVEFROMQAT", &zqSBAR_REMOVEFROMQAT},
    {u"zqSBAR_CUSTOMIZEQAT", &zqSBAR_CUSTOMIZEQAT},
    {u"zqSBAR_ADDGALLERYNAME", &zqSBAR_ADDGALLERYNAME},
    {u"zqSBAR_SHOWALLGALLERYGROUPS", &zqSBAR_SHOWALLGALLERYGROUPS},
    {u"zqSBAR_HIDEALLGALLERYGROUPS", &zqSBAR_HIDEALLGALLERYGROUPS},
    {u"zqSBAR_CLEARGALLERYFILTER", &zqSBAR_CLEARGALLERYFILTER},
    {u"zqSBAR_GALLERYEMPTYFILTERCAPTION", &zqSBAR_GALLERYEMPTYFILTERCAPTION},
    {u"zqSBAR_TOOLBARNEWNAME", &zqSBAR_TOOLBARNEWNAME},
    {u"zqSBAR_CATEGORYADD", &zqSBAR_CATEGORYADD},
    {u"zqSBAR_CATEGORYINSERT", &zqSBAR_CATEGORYINSERT},
    {u"zqSBAR_CATEGORYRENAME", &zqSBAR_CATEGORYRENAME},
    {u"zqSBAR_TOOLBARADD", &zqSBAR_TOOLBARADD},
    {u"zqSBAR_TOOLBARRENAME", &zqSBAR_TOOLBARRENAME},
    {u"zqSBAR_CATEGORYNAME", &zqSBAR_CATEGORYNAME},
    {u"zqSBAR_TOOLBARNAME", &zqSBAR_TOOLBARNAME},
    {u"zqSBAR_CUSTOMIZINGFORM", &zqSBAR_CUSTOMIZINGFORM},
    {u"zqSBAR_MODIFY", &zqSBAR_MODIFY},
    {u"zqSBAR_PERSMENUSANDTOOLBARS", &zqSBAR_PERSMENUSANDTOOLBARS},
    {u"zqSBAR_MENUSSHOWRECENTITEMS", &zqSBAR_MENUSSHOWRECENTITEMS},
    {u"zqSBAR_SHOWFULLMENUSAFTERDELAY", &zqSBAR_SHOWFULLMENUSAFTERDELAY},
    {u"zqSBAR_RESETUSAGEDATA", &zqSBAR_RESETUSAGEDATA},
    {u"zqSBAR_OTHEROPTIONS", &zqSBAR_OTHEROPTIONS},
    {u"zqSBAR_LARGEICONS", &zqSBAR_LARGEICONS},
    {u"zqSBAR_HINTOPT1", &zqSBAR_HINTOPT1},
    {u"zqSBAR_HINTOPT2", &zqSBAR_HINTOPT2},
    {u"zqSBAR_MENUANIMATIONS", &zqSBAR_MENUANIMATIONS},
    {u"zqSBAR_MENUANIM1", &zqSBAR_MENUANIM1},
    {u"zqSBAR_MENUANIM2", &zqSBAR_MENUANIM2},
    {u"zqSBAR_MENUANIM3", &zqSBAR_MENUANIM3},
    {u"zqSBAR_MENUANIM4", &zqSBAR_MENUANIM4},
    {u"zqSBAR_MENUANIM5", &zqSBAR_MENUANIM5},
    {u"zqSBAR_CANTFINDBARMANAGERFORSTATUSBAR", &zqSBAR_CANTFINDBARMANAGERFORSTATUSBAR},
    {u"zqSBAR_BUTTONDEFAULTACTIONDESCRIPTION", &zqSBAR_BUTTONDEFAULTACTIONDESCRIPTION},
    {u"SBlob", &SBlob},
    {u"zqSBAR_APPMENUOUTSIDERIBBON", &zqSBAR_APPMENUOUTSIDERIBBON},
    {u"zqSBAR_GDIPLUSNEEDED", &zqSBAR_GDIPLUSNEEDED},
    {u"zqSBAR_RIBBONMORETHANONE", &zqSBAR_RIBBONMORETHANONE},
    {u"zqSBAR_RIBBONBADOWNER", &zqSBAR_RIBBONBADOWNER},
    {u"zqSBAR_RIBBONBADPARENT", &zqSBAR_RIBBONBADPARENT},
    {u"zqSBAR_RIBBONADDTAB", &zqSBAR_RIBBONADDTAB},
    {u"zqSBAR_RIBBONDELETETAB", &zqSBAR_RIBBONDELETETAB},
    {u"zqSBAR_RIBBONADDEMPTYGROUP", &zqSBAR_RIBBONADDEMPTYGROUP},
    {u"zqSBAR_RIBBONADDGROUPWITHTOOLBAR", &zqSBAR_RIBBONADDGROUPWITHTOOLBAR},
    {u"zqSBAR_RIBBONDELETEGROUP", &zqSBAR_RIBBONDELETEGROUP},
    {u"zqSBAR_ACCESSIBILITY_RIBBONNAME", &zqSBAR_ACCESSIBILITY_RIBBONNAME},
    {u"zqSBAR_ACCESSIBILITY_RIBBONTABCOLLECTIONNAME", &zqSBAR_ACCESSIBILITY_RIBBONTABCOLLECTIONNAME},
};

namespace {

// The callback handed over by InitializeUnit. It receives the product's string collection from the
// repository and does not keep it.
void AddBarStrings(TzqProductResourceStrings* AProduct) {
  // Walks the whole array in table order, up to BarStringCount, with no test for empty rows.
  for (const TzqBarStringEntry& entry : BarStrings) AProduct->Add(entry.Name, entry.ResString);
}

// Passes the function and not the strings, so the table is read whenever the repository calls
// back.
void InitializeUnit() { zqCore::GetResourceStringsRepository()->RegisterProduct(ProductName, &AddBarStrings); }
// Undoes InitializeUnit by product name. The repository is fetched again here, so zqCore has to be
// still usable when this unit is finalized.
void FinalizeUnit() { zqCore::GetResourceStringsRepository()->UnRegisterProduct(ProductName); }

}  // namespace

// Announces the unit with its start and end routines; the strings themselves are constants and can
// be used without it, but the repository does not learn of them until InitializeUnit runs.
void RegisterUnit() {
  // Goes ahead of this unit's own registration because InitializeUnit needs the repository that
  // zqCore provides.
  zqCore::RegisterUnit();
  ::RegisterUnit(u"zqBarStrs", &InitializeUnit, &FinalizeUnit);
}

}  // namespace zqBarStrs
