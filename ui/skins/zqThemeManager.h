#pragma once
// Theme handles of the visual styles, one cached per kind of themed element,
// the test whether visual styles are available for given kinds, and the
// notification of theme and system-colour changes.

#include "core/Events.h"
#include "core/Object.h"
#include "core/Sets.h"
#include "platform/WinTypes.h"

struct HTHEME__;
using HTHEME = HTHEME__*;

enum TzqThemedObjectType {
  totButton,
  totClock,
  totComboBox,
  totEdit,
  totExplorerBar,
  totHeader,
  totListBox,
  totListView,
  totMenu,
  totPage,
  totProgress,
  totRebar,
  totScrollBar,
  totSpin,
  totStartPanel,
  totStatus,
  totTab,
  totTaskBand,
  totTaskBar,
  totToolBar,
  totToolTip,
  totTrackBar,
  totTrayNotify,
  totTreeview,
  totWindow
};
constexpr int ThemedObjectTypeCount = totWindow + 1;
using TzqThemedObjectTypes = TSet<TzqThemedObjectType>;

struct TzqThemeData {
  HTHEME Handle = nullptr;
  String ClassList;
};

using TzqThemeChangedEvent = TClosure<void()>;

// Hears every theme and system-colour change while it lives.
class TzqThemeChangedNotificator : public TObject {
  QV_CLASS(TzqThemeChangedNotificator, TObject)
 public:
  TzqThemeChangedNotificator();
  ~TzqThemeChangedNotificator() override;

  const TzqThemeChangedEvent& OnThemeChanged() const { return FOnThemeChanged; }
  void SetOnThemeChanged(const TzqThemeChangedEvent& Value) { FOnThemeChanged = Value; }

  virtual void ThemeChanged();

 private:
  TzqThemeChangedEvent FOnThemeChanged;
};

namespace zqThemeManager {

// The theme class opened for each type.
extern const char16_t* const ThemeClassNames[ThemedObjectTypeCount];

// The platform's answer whether a visual style is active, as last read.
bool VisualStylesActive();

// The cached handle of the type, opened on first use; null when visual
// styles are unavailable or the class does not open. A class list other than
// the stored one (compared without regard to case) reopens the handle; null
// keeps the stored one, or the type's own class name.
HTHEME GetThemeHandle(TzqThemedObjectType AType, const char16_t* AClassList = nullptr);
// True when a visual style is active and every needed type opens.
bool AreVisualStylesAvailable(const TzqThemedObjectTypes& ANeeded = {});
bool IsThemedObjectTypeAvailable(TzqThemedObjectType AType);
// Closes the handle and forgets its class list.
void CloseThemeHandle(TzqThemedObjectType AType);
// Closes every handle but keeps the class lists for reopening.
void CloseAllThemeHandles();
// The cache entry of a type, for tests.
TzqThemeData ThemeData(TzqThemedObjectType AType);

// Binds the theme and composition libraries again and restarts the theme
// state, after a test put another module under a library's name or changed
// the system version. Live notificators stay registered.
void RebindThemeModules();

// Registers this unit with zqUxTheme and cxDWMApi before it.
void RegisterUnit();

}  // namespace zqThemeManager
