/*
 * Gives other files access to the bar texts by declaring one global record for each of them, plus
 * the product name, the table of all records and the function that enters the unit. Nothing is
 * defined here except the count; the objects themselves come from the macro list in the source
 * file. A new text needs three changes that belong together: a declaration here, an entry in that
 * list and a higher BarStringCount. A declaration without a list entry compiles and fails only at
 * link time, once something uses it.
 */
#pragma once
// The texts that toolbars, menus, their customization, the extended bar
// items, the status bar and the ribbon show or raise: named resource strings
// registered with the resource-string repository under one product, so that a
// translation can replace any of them by name. Readers ask for the current
// text with ResolveResourceString at the moment they need it.

#include "ui/foundation/zqCore.h"
#include "ui/foundation/zqResStringTable.h"

extern const TResStringRec zqSBAR_LOOKUPDIALOGCAPTION;
// "OK" exists under three names, zqSBAR_LOOKUPDIALOGOK, zqSBAR_DIALOGOK and zqSBAR_OK, and
// "Cancel" likewise. Each can be translated on its own, so they are not interchangeable even
// though the English is equal.
extern const TResStringRec zqSBAR_LOOKUPDIALOGOK;
extern const TResStringRec zqSBAR_LOOKUPDIALOGCANCEL;
extern const TResStringRec zqSBAR_DIALOGOK;
extern const TResStringRec zqSBAR_DIALOGCANCEL;
// The sixteen color names are numbered 0 to 15 without a gap, from "Black" at 0 through "Silver"
// at 8 to "White" at 15. The number is part of the name, so reordering the texts would put a wrong
// name to a color.
extern const TResStringRec zqSBAR_COLOR_STR_0;
extern const TResStringRec zqSBAR_COLOR_STR_1;
extern const TResStringRec zqSBAR_COLOR_STR_2;
extern const TResStringRec zqSBAR_COLOR_STR_3;
extern const TResStringRec zqSBAR_COLOR_STR_4;
extern const TResStringRec zqSBAR_COLOR_STR_5;
extern const TResStringRec zqSBAR_COLOR_STR_6;
extern const TResStringRec zqSBAR_COLOR_STR_7;
extern const TResStringRec zqSBAR_COLOR_STR_8;
extern const TResStringRec zqSBAR_COLOR_STR_9;
extern const TResStringRec zqSBAR_COLOR_STR_10;
extern const TResStringRec zqSBAR_COLOR_STR_11;
extern const TResStringRec zqSBAR_COLOR_STR_12;
extern const TResStringRec zqSBAR_COLOR_STR_13;
extern const TResStringRec zqSBAR_COLOR_STR_14;
extern const TResStringRec zqSBAR_COLOR_STR_15;
extern const TResStringRec zqSBAR_COLORAUTOTEXT;
extern const TResStringRec zqSBAR_COLORCUSTOMTEXT;
extern const TResStringRec zqSBAR_DATETODAY;
extern const TResStringRec zqSBAR_DATECLEAR;
extern const TResStringRec zqSBAR_DATEDIALOGCAPTION;
// Same English text as zqSBAR_IMAGEDIALOGCAPTION, "Select item", but a separate record, so a
// translation can word the two captions differently.
extern const TResStringRec zqSBAR_TREEVIEWDIALOGCAPTION;
extern const TResStringRec zqSBAR_IMAGEDIALOGCAPTION;
extern const TResStringRec zqSBAR_IMAGEINDEX;
extern const TResStringRec zqSBAR_IMAGETEXT;
// An unfinished phrase that ends in a blank: the reader appends the rest directly, and a
// translation has to keep the blank.
extern const TResStringRec zqSBAR_PLACEFORCONTROL;
extern const TResStringRec zqSBAR_CANTASSIGNCONTROL;
extern const TResStringRec zqSBAR_CXEDITVALUEDIALOGCAPTION;
// Holds one %s for the toolbar's name. The quotes around it belong to the text, so the caller
// passes the bare name.
extern const TResStringRec zqSBAR_WANTTORESETTOOLBAR;
extern const TResStringRec zqSBAR_WANTTORESETUSAGEDATA;
extern const TResStringRec zqSBAR_BARMANAGERMORETHANONE;
extern const TResStringRec zqSBAR_BARMANAGERBADOWNER;
extern const TResStringRec zqSBAR_NOBARMANAGERS;
// The singular form takes the toolbar's name through %s, while zqSBAR_WANTTODELETETOOLBARS below
// has no placeholder and is used without arguments.
extern const TResStringRec zqSBAR_WANTTODELETETOOLBAR;
extern const TResStringRec zqSBAR_WANTTODELETETOOLBARS;
extern const TResStringRec zqSBAR_WANTTODELETECATEGORY;
extern const TResStringRec zqSBAR_WANTTOCLEARCOMMANDS;
extern const TResStringRec zqSBAR_RECURSIVEMENUS;
extern const TResStringRec zqSBAR_COMMANDNAMECANNOTBEBLANK;
extern const TResStringRec zqSBAR_TOOLBAREXISTS;
extern const TResStringRec zqSBAR_RECURSIVEGROUPS;
extern const TResStringRec zqSBAR_WANTTODELETECOMPLEXITEM;
extern const TResStringRec zqSBAR_CANTPLACEQUICKACCESSGROUPBUTTON;
extern const TResStringRec zqSBAR_QUICKACCESSGROUPBUTTONTOOLBARNOTDOCKEDINRIBBON;
extern const TResStringRec zqSBAR_QUICKACCESSALREADYHASGROUPBUTTON;
extern const TResStringRec zqSBAR_CANTPLACESEPARATOR;
extern const TResStringRec zqSBAR_CANTPLACERIBBONGALLERY;
extern const TResStringRec zqSBAR_CANTMERGEBARMANAGER;
extern const TResStringRec zqSBAR_CANTMERGETOOLBAR;
extern const TResStringRec zqSBAR_CANTMERGEWITHMERGEDTOOLBAR;
extern const TResStringRec zqSBAR_CANTUNMERGETOOLBAR;
extern const TResStringRec zqSBAR_ONEOFTOOLBARSALREADYMERGED;
extern const TResStringRec zqSBAR_ONEOFTOOLBARSHASMERGEDTOOLBARS;
extern const TResStringRec zqSBAR_TOOLBARHASMERGEDTOOLBARS;
// Takes two names, and both placeholders are a plain %s, so they are filled in the order given. A
// translation that turns the sentence around would swap the two toolbars. The same holds for
// zqSBAR_TOOLBARSARENOTMERGED.
extern const TResStringRec zqSBAR_TOOLBARSALREADYMERGED;
extern const TResStringRec zqSBAR_TOOLBARSARENOTMERGED;
extern const TResStringRec zqSBAR_DEFAULTCATEGORYNAME;
extern const TResStringRec zqSBAR_NEWBUTTONCAPTION;
extern const TResStringRec zqSBAR_NEWITEMCAPTION;
extern const TResStringRec zqSBAR_NEWRIBBONGALLERYITEMCAPTION;
extern const TResStringRec zqSBAR_NEWSEPARATORCAPTION;
extern const TResStringRec zqSBAR_NEWSUBITEMCAPTION;
// From here on many texts carry an &, which by Windows convention marks the next letter as the
// access key: "Add &SubItem" shows the S underlined. Code that shows or compares such a text as
// plain text has to allow for the mark.
extern const TResStringRec zqSBAR_CP_ADDSUBITEM;
extern const TResStringRec zqSBAR_CP_ADDBUTTON;
extern const TResStringRec zqSBAR_CP_ADDLARGEBUTTON;
extern const TResStringRec zqSBAR_CP_ADDSEPARATOR;
extern const TResStringRec zqSBAR_CP_ADDZQITEM;
extern const TResStringRec zqSBAR_CP_ADDCXITEM;
extern const TResStringRec zqSBAR_CP_ADDGROUPBUTTON;
extern const TResStringRec zqSBAR_CP_DELETEITEM;
extern const TResStringRec zqSBAR_CP_DELETELINK;
extern const TResStringRec zqSBAR_CP_RESET;
extern const TResStringRec zqSBAR_CP_DELETE;
extern const TResStringRec zqSBAR_CP_NAME;
extern const TResStringRec zqSBAR_CP_CAPTION;
extern const TResStringRec zqSBAR_CP_BUTTONPAINTSTYLEMENU;
extern const TResStringRec zqSBAR_CP_DEFAULTSTYLE;
extern const TResStringRec zqSBAR_CP_TEXTONLYALWAYS;
extern const TResStringRec zqSBAR_CP_TEXTONLYINMENUS;
extern const TResStringRec zqSBAR_CP_IMAGEANDTEXT;
extern const TResStringRec zqSBAR_CP_BEGINAGROUP;
extern const TResStringRec zqSBAR_CP_VISIBLE;
extern const TResStringRec zqSBAR_CP_MOSTRECENTLYUSED;
extern const TResStringRec zqSBAR_CP_DISTRIBUTED;
extern const TResStringRec zqSBAR_CP_POSITIONMENU;
extern const TResStringRec zqSBAR_CP_VIEWLEVELSMENU;
extern const TResStringRec zqSBAR_CP_ALLVIEWLEVELS;
// Begins with a blank because it is appended to another text: "Main" would become "Main ONLY".
// Trimming it would run the words together.
extern const TResStringRec zqSBAR_CP_SINGLEVIEWLEVELITEMSUFFIX;
extern const TResStringRec zqSBAR_CP_BUTTONGROUPMENU;
extern const TResStringRec zqSBAR_CP_BUTTONGROUP;
extern const TResStringRec zqSBAR_CP_BUTTONUNGROUP;
extern const TResStringRec zqSBAR_ADDEX;
extern const TResStringRec zqSBAR_RENAMEEX;
// The plain "Delete", without an access key; zqSBAR_CP_DELETE and zqSBAR_TDELETE both read
// "&Delete".
extern const TResStringRec zqSBAR_DELETE;
extern const TResStringRec zqSBAR_CLEAR;
extern const TResStringRec zqSBAR_VISIBLE;
extern const TResStringRec zqSBAR_OK;
extern const TResStringRec zqSBAR_CANCEL;
extern const TResStringRec zqSBAR_SUBMENUEDITOR;
extern const TResStringRec zqSBAR_SUBMENUEDITORCAPTION;
extern const TResStringRec zqSBAR_INSERTEX;
extern const TResStringRec zqSBAR_MOVEUP;
extern const TResStringRec zqSBAR_MOVEDOWN;
extern const TResStringRec zqSBAR_POPUPMENUEDITOR;
// The three tab captions have a blank on both sides as part of the text, which pads the caption on
// its tab.
extern const TResStringRec zqSBAR_TABSHEET1;
extern const TResStringRec zqSBAR_TABSHEET2;
extern const TResStringRec zqSBAR_TABSHEET3;
extern const TResStringRec zqSBAR_TOOLBARS;
// The four commands from here to zqSBAR_TRESET use the access keys N, E, D and R, and the label
// zqSBAR_TOOLBARS uses A. "R&ename..." takes its second letter because R belongs to "&Reset...".
extern const TResStringRec zqSBAR_TNEW;
extern const TResStringRec zqSBAR_TRENAME;
extern const TResStringRec zqSBAR_TDELETE;
extern const TResStringRec zqSBAR_TRESET;
extern const TResStringRec zqSBAR_CLOSE;
extern const TResStringRec zqSBAR_CAPTION;
extern const TResStringRec zqSBAR_CATEGORIES;
extern const TResStringRec zqSBAR_COMMANDS;
// Ends in two blanks, as do zqSBAR_PERSMENUSANDTOOLBARS and zqSBAR_OTHEROPTIONS; they are part of
// the text and count when its width is measured.
extern const TResStringRec zqSBAR_DESCRIPTION;
extern const TResStringRec zqSBAR_MDIMINIMIZE;
extern const TResStringRec zqSBAR_MDIRESTORE;
extern const TResStringRec zqSBAR_MDICLOSE;
extern const TResStringRec zqSBAR_CUSTOMIZE;
extern const TResStringRec zqSBAR_ADDREMOVEBUTTONS;
extern const TResStringRec zqSBAR_MOREBUTTONS;
extern const TResStringRec zqSBAR_RESETTOOLBAR;
extern const TResStringRec zqSBAR_EXPAND;
extern const TResStringRec zqSBAR_DRAGTOMAKEMENUFLOAT;
extern const TResStringRec zqSBAR_MORECOMMANDS;
// This text and zqSBAR_SHOWABOVERIBBON are a pair of opposites with the same access key, S, and
// differ only in "Below" and "Above".
extern const TResStringRec zqSBAR_SHOWBELOWRIBBON;
extern const TResStringRec zqSBAR_SHOWABOVERIBBON;
// The access key is the N of "Mi&nimize", which leaves M to "&More Commands...".
extern const TResStringRec zqSBAR_MINIMIZERIBBON;
extern const TResStringRec zqSBAR_ADDTOQAT;
// The variant of zqSBAR_ADDTOQAT that names the item: it needs an argument for its %s, whereas
// zqSBAR_ADDTOQAT is complete as it stands.
extern const TResStringRec zqSBAR_ADDTOQATITEMNAME;
extern const TResStringRec zqSBAR_REMOVEFROMQAT;
extern const TResStringRec zqSBAR_CUSTOMIZEQAT;
extern const TResStringRec zqSBAR_ADDGALLERYNAME;
extern const TResStringRec zqSBAR_SHOWALLGALLERYGROUPS;
extern const TResStringRec zqSBAR_HIDEALLGALLERYGROUPS;
extern const TResStringRec zqSBAR_CLEARGALLERYFILTER;
extern const TResStringRec zqSBAR_GALLERYEMPTYFILTERCAPTION;
// Ends in a blank so that something can be appended to form a name: "Custom " and "1" give "Custom
// 1".
extern const TResStringRec zqSBAR_TOOLBARNEWNAME;
extern const TResStringRec zqSBAR_CATEGORYADD;
extern const TResStringRec zqSBAR_CATEGORYINSERT;
extern const TResStringRec zqSBAR_CATEGORYRENAME;
extern const TResStringRec zqSBAR_TOOLBARADD;
extern const TResStringRec zqSBAR_TOOLBARRENAME;
extern const TResStringRec zqSBAR_CATEGORYNAME;
extern const TResStringRec zqSBAR_TOOLBARNAME;
extern const TResStringRec zqSBAR_CUSTOMIZINGFORM;
extern const TResStringRec zqSBAR_MODIFY;
extern const TResStringRec zqSBAR_PERSMENUSANDTOOLBARS;
// The options from here to zqSBAR_MENUANIMATIONS use the access keys N, U, R, L, T and H, then M,
// with no letter twice. A translation that moves a mark should keep them distinct.
extern const TResStringRec zqSBAR_MENUSSHOWRECENTITEMS;
extern const TResStringRec zqSBAR_SHOWFULLMENUSAFTERDELAY;
extern const TResStringRec zqSBAR_RESETUSAGEDATA;
extern const TResStringRec zqSBAR_OTHEROPTIONS;
extern const TResStringRec zqSBAR_LARGEICONS;
extern const TResStringRec zqSBAR_HINTOPT1;
extern const TResStringRec zqSBAR_HINTOPT2;
extern const TResStringRec zqSBAR_MENUANIMATIONS;
// The numbering of the animation names starts at 1, and 1 is "(None)", so code that counts
// animations from 0 has to add one to reach the matching name.
extern const TResStringRec zqSBAR_MENUANIM1;
extern const TResStringRec zqSBAR_MENUANIM2;
extern const TResStringRec zqSBAR_MENUANIM3;
extern const TResStringRec zqSBAR_MENUANIM4;
extern const TResStringRec zqSBAR_MENUANIM5;
extern const TResStringRec zqSBAR_CANTFINDBARMANAGERFORSTATUSBAR;
extern const TResStringRec zqSBAR_BUTTONDEFAULTACTIONDESCRIPTION;
// The only record here without the zqSBAR_ prefix. Like the others it sits at global scope, so no
// other global object in the program can use this short name.
extern const TResStringRec SBlob;
extern const TResStringRec zqSBAR_APPMENUOUTSIDERIBBON;
// The %s stands at the start of the sentence and takes the name of whatever needs the library; the
// ribbon messages below for a second instance, a wrong owner and a wrong parent need a name in the
// same way.
extern const TResStringRec zqSBAR_GDIPLUSNEEDED;
extern const TResStringRec zqSBAR_RIBBONMORETHANONE;
extern const TResStringRec zqSBAR_RIBBONBADOWNER;
extern const TResStringRec zqSBAR_RIBBONBADPARENT;
extern const TResStringRec zqSBAR_RIBBONADDTAB;
extern const TResStringRec zqSBAR_RIBBONDELETETAB;
extern const TResStringRec zqSBAR_RIBBONADDEMPTYGROUP;
extern const TResStringRec zqSBAR_RIBBONADDGROUPWITHTOOLBAR;
extern const TResStringRec zqSBAR_RIBBONDELETEGROUP;
extern const TResStringRec zqSBAR_ACCESSIBILITY_RIBBONNAME;
extern const TResStringRec zqSBAR_ACCESSIBILITY_RIBBONTABCOLLECTIONNAME;
// The descriptions designers list for the status bar's panel styles.
extern const TResStringRec zqSBAR_STATUSBARTEXTPANEL;
// The five panel descriptions close the list, so they occupy elements 183 to 187 of BarStrings,
// with this one at 184.
extern const TResStringRec zqSBAR_STATUSBARCONTAINERPANEL;
extern const TResStringRec zqSBAR_STATUSBARKEYBOARDSTATEPANEL;
extern const TResStringRec zqSBAR_STATUSBARSTATEINDICATORPANEL;
extern const TResStringRec zqSBAR_STATUSBARTOOLBARPANEL;

namespace zqBarStrs {

// The product under which the texts above are registered.
extern const char16_t* const ProductName;

// The texts with their names, in the order they are registered.
constexpr Integer BarStringCount = 188;
// Valid indexes run from 0 to 187. The count is written by hand and has to equal the number of
// records declared above: 183 down to zqSBAR_ACCESSIBILITY_RIBBONTABCOLLECTIONNAME plus the 5
// panel descriptions make 188. Since the bound is part of the type, files that include this header
// have to be rebuilt when it changes.
extern const TzqResourceStringEntry BarStrings[BarStringCount];

// Enters the unit (after zqCore) in the runtime's unit order: its start-up
// registers the product, its shut-down unregisters it.
void RegisterUnit();

}  // namespace zqBarStrs
