#pragma once
// A recording stand-in for "uxtheme.dll": theme handles that open and close
// per class list, a chosen theme name and IsThemeActive answer. A TUxThemeFake
// puts it under the library's name and binds the theme units to it; its end
// puts the platform's module back and binds again.

#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/Types.h"

class TUxThemeFake {
 public:
  TUxThemeFake(bool AActive = true, const String& AFileName = u"C:\\WINDOWS\\resources\\Themes\\Luna\\Luna.msstyles",
               const String& AColorName = u"NormalColor", bool AWithParts = false);
  ~TUxThemeFake();
  TUxThemeFake(const TUxThemeFake&) = delete;
  TUxThemeFake& operator=(const TUxThemeFake&) = delete;

  // What IsThemeActive answers from now on.
  bool Active = true;
  String FileName, ColorName, SizeName = u"NormalSize";
  // Class lists (any case) that fail to open.
  std::set<std::string> Failing;
  // "open <class list> -> <n>", "close <n>", "fail <class list>", in order.
  std::vector<std::string> Log;
  // Handles open now.
  std::set<int> Open;
  // GetThemeColor answers by property id (S_OK), or fails for other ids.
  std::map<int, uint32_t> Colors;
  // GetThemeBackgroundContentRect: the bounds less this margin on each side.
  int ContentMargin = 1;
  int NextHandle = 1;
  // Only a fake made with parts answers these: DrawThemeBackground logs
  // "draw <part> <left>,<top>,<right>,<bottom>"; GetThemePartSize answers by part id.
  std::map<int, std::pair<int, int>> PartSizes;

  static TUxThemeFake* Current();
};
