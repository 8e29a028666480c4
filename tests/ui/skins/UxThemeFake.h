#pragma once
// A recording stand-in for "uxtheme.dll": theme handles that open and close
// per class list, a chosen theme name and IsThemeActive answer. It records
// the drawing calls in order and paints each background in a colour made
// from its part and state; part sizes, margins, transparency and background
// regions answer what the test sets. A TUxThemeFake
// puts it under the library's name and binds the theme units to it; its end
// puts the platform's module back and binds again.

#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "core/Types.h"
#include "platform/WinTypes.h"

class TUxThemeFake {
 public:
  TUxThemeFake(bool AActive = true, const String& AFileName = u"C:\\WINDOWS\\resources\\Themes\\Luna\\Luna.msstyles",
               const String& AColorName = u"NormalColor");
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
  // The class list (upper case) each handle was opened with.
  std::map<int, std::string> Classes;
  // GetThemeColor answers by property id (S_OK), or fails for other ids.
  std::map<int, uint32_t> Colors;
  // GetThemeBackgroundContentRect: the bounds less this margin on each side.
  int ContentMargin = 1;
  // The right and bottom margins when not negative.
  int ContentMarginRight = -1, ContentMarginBottom = -1;
  int NextHandle = 1;

  // One DrawThemeBackground ("bg"), DrawThemeText ("text"), DrawThemeTextEx
  // ("textex") or DrawThemeEdge ("edge") call; Class is the class list the
  // handle was opened with.
  struct TCall {
    std::string Op, Class;
    int Part = 0, State = 0;
    TRect Rect, Clip;
    bool HasClip = false;
    String Text;
    unsigned Flags = 0;
    // DrawThemeTextEx: the options' flags, text colour and glow size.
    unsigned OptionFlags = 0;
    COLORREF TextColor = 0;
    int GlowSize = 0;
  };
  std::vector<TCall> Calls;
  // (class, part, state) of the recorded calls, as "CLASS part state".
  std::vector<std::string> CallKeys() const;
  // The colour a background of the part and state is painted in.
  static COLORREF PartColor(int APart, int AState);

  // GetThemePartSize answers by (class list in upper case, part, state);
  // the drawing size is the true size. Missing keys fail.
  using TPartKey = std::tuple<std::string, int, int>;
  std::map<TPartKey, TSize> TrueSizes, MinSizes;
  // GetThemeMargins answers these when MarginsOk, else fails.
  bool MarginsOk = false;
  int MarginLeft = 0, MarginRight = 0, MarginTop = 0, MarginBottom = 0;
  // What IsThemeBackgroundPartiallyTransparent answers.
  bool PartiallyTransparent = false;
  // GetThemeBackgroundRegion: Region moved to the rect's top left, when
  // RegionOk; else the call fails.
  bool RegionOk = false;
  TRect Region;

  // With BufferedPaint on, BeginBufferedPaint hands out a memory buffer of
  // the rectangle that EndBufferedPaint copies to its target; the calls are
  // logged as "begin", "alpha <n>" and "end <update>". Off, it fails as the
  // platform's does.
  bool BufferedPaint = false;
  std::vector<std::string> BufferedLog;

  static TUxThemeFake* Current();
};
