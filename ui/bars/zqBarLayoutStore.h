#pragma once
// The bar layout store: the user's arrangement of a manager's toolbars,
// links and menus written to and read from the settings store, an INI file or
// a stream (the same text as the INI file), and the section names they share.
// The operations themselves belong to the manager, toolbars, link lists and
// links (their headers declare them); this unit defines them.

#include "core/Classes.h"
#include "ui/bars/zqBarItems.h"

class TComponent;
class TCustomIniFile;
class TzqBarManager;
class TzqDockControl;

// What the manager's read and write handlers are given after a layout was read or written.
struct TzqBarIniFileEventData {
  TCustomIniFile* IniFile = nullptr;
  TzqBarStoringKind StoringKind = skIni;
  String BaseSection;
  String Delimiter;
};

class TzqBarItemLink;

namespace zqBar {

// The written format's version; read layouts are not compared with it.
constexpr Integer LayoutVersion = 20110108;

// A component's name, preceded by its owners' names (each followed by ".")
// up to the first form or an owner without a name; the name alone when the
// component's owner is ARoot or the component has no name.
String ComponentPathName(TComponent* AComponent, TComponent* ARoot);
// The section of the toolbar written as number AIndex.
String BarSectionName(const String& ABaseSection, Integer AIndex);
// The section of the AIndex-th written link of the list whose section is AOwnerSection.
String LinkSectionName(const String& AOwnerSection, TzqBarStoringKind AKind, Integer AIndex);
// The "\"-framed key of a registry path; empty for none. A path that is
// nothing but separators names no key of its own: it would be the whole store.
String NormalizeRegistryPath(const String& APath);
// A link the store writes: one of a named item, not merged in from another manager.
bool IsStoredLink(TzqBarItemLink* ALink);
// Whether a toolbar is being reset from the manager's saved layout.
bool IsBarResetting();

}  // namespace zqBar
