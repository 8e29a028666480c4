/*
 * Tests the cache of theme handles, the binding of the theme and composition libraries, and the
 * notice sent out on a theme change. A test that needs working styles first creates a
 * TUxThemeFake, which records opens and closes in its log and numbers the handles it gives out.
 * Tests then call zqThemeManager and compare its answers, the fake's log and the cache record for
 * a type. Changes to the system version or the registered modules are followed by
 * RebindThemeModules, so that the bindings are made again.
 */
#include <memory>

#include "SkinsTestUtil.h"
#include "UxThemeFake.h"
#include "core/TypInfo.h"
#include "core/Utf.h"
#include "ui/skins/cxDWMApi.h"
#include "ui/uxtheme/zqUxTheme.h"

namespace {

using ThemeManager = TSkinsTest;

// Reads the cache record directly, because GetThemeHandle would open a missing handle and so
// change the state being checked.
std::string ClassListOf(TzqThemedObjectType t) { return StringToUTF8(zqThemeManager::ThemeData(t).ClassList); }

TEST_F(ThemeManager, WithoutVisualStylesNothingIsAvailableAndCompositionIsOff) {
  // A loaded library and active styles are separate conditions: here the module is present, yet
  // each availability query still answers no.
  EXPECT_TRUE(zqUxTheme::IsUxThemeModuleLoaded());
  EXPECT_FALSE(zqThemeManager::VisualStylesActive());
  EXPECT_FALSE(zqThemeManager::AreVisualStylesAvailable());
  EXPECT_FALSE(zqThemeManager::AreVisualStylesAvailable({totScrollBar}));
  EXPECT_FALSE(zqThemeManager::IsThemedObjectTypeAvailable(totButton));
  EXPECT_EQ(nullptr, zqThemeManager::GetThemeHandle(totEdit));
  EXPECT_TRUE(cxDWMApi::IsDwmLoaded());  // the fixed system answer is version 6.1
  EXPECT_NE(nullptr, cxDWMApi::DwmIsCompositionEnabled);
  EXPECT_FALSE(cxDWMApi::IsDwmCompositionActive());
}

TEST_F(ThemeManager, CompositionLibraryIsNotLoadedBeforeVersionSix) {
  SetVersion(5, 1);
  zqThemeManager::RebindThemeModules();
  EXPECT_FALSE(cxDWMApi::IsDwmLoaded());
  EXPECT_EQ(nullptr, cxDWMApi::DwmIsCompositionEnabled);
  EXPECT_FALSE(cxDWMApi::IsDwmCompositionActive());
}

TEST_F(ThemeManager, EntryPointsAreBoundByNameAndMissingOnesStayNull) {
  // The name is withheld before the fake is built, since the test makes no rebind call of its own
  // afterwards.
  qvDynLib::SetEntryPointAbsent("IsThemeActive", true);
  TUxThemeFake fake;
  EXPECT_EQ(nullptr, zqUxTheme::EntryPoint(zqUxTheme::uxIsThemeActive));
  // With its entry point null, the wrapper answers false instead of calling through the pointer,
  // and the manager then reports no styles.
  EXPECT_FALSE(zqUxTheme::CallIsThemeActive());
  EXPECT_FALSE(zqThemeManager::AreVisualStylesAvailable());
  EXPECT_NE(nullptr, zqUxTheme::EntryPoint(zqUxTheme::uxOpenThemeData));
  // This name was not withheld above, yet it is null too. Each entry point binds separately, so
  // such a gap does not stop uxOpenThemeData from being bound.
  EXPECT_EQ(nullptr, zqUxTheme::EntryPoint(zqUxTheme::uxDrawThemeIcon));
  EXPECT_STREQ("BufferedPaintSetAlpha", zqUxTheme::EntryPointName(zqUxTheme::uxBufferedPaintSetAlpha));
}

// One row of the cache table: an optional first call without a list, the call under test, and then
// the handle, log and stored list expected.
struct TCacheCase {
  const char* Name;
  bool Held;  // GetThemeHandle(type) ran first
  TzqThemedObjectType Type;
  const char16_t* ClassList;  // null: none given
  const char* Failing;        // a class list that will not open, or ""
  const char* ExpectedLog;    // the fake's log after the first call, joined by "; "
  // Compared only when Held is true; the other rows have no earlier handle to compare with.
  bool SameHandle;
  bool Nil;
  // The class list left in the cache after the call, which is empty when the open failed.
  const char* StoredList;
};

// In the "another list reopens" row, the first call opens Button as handle 1. Asking for Toolbar
// then closes 1 before opening 2, so a type holds one handle at a time. Lists are compared without
// regard to case, which is why BUTTON keeps handle 1.
const TCacheCase kCacheCases[] = {
    {"no list keeps the handle", true, totButton, nullptr, "", "open Button -> 1", true, false, "Button"},
    {"list in another case keeps it", true, totButton, u"BUTTON", "", "open Button -> 1", true, false, "Button"},
    {"another list reopens", true, totButton, u"Toolbar", "", "open Button -> 1; close 1; open Toolbar -> 2", false,
     false, "Toolbar"},
    {"first use opens the type's class", false, totTrayNotify, nullptr, "", "open TrayNotify -> 1", false, false,
     "TrayNotify"},
    {"first use with a list opens it", false, totEdit, u"Explorer::Edit", "", "open Explorer::Edit -> 1", false, false,
     "Explorer::Edit"},
    {"failing class gives nil and clears", false, totTrayNotify, nullptr, "TRAYNOTIFY", "fail TrayNotify", false, true,
     ""},
    {"failing new list closes and clears", true, totButton, u"Nope", "NOPE", "open Button -> 1; close 1; fail Nope",
     false, true, ""},
};

TEST_F(ThemeManager, ThemeHandleCache) {
  for (const TCacheCase& c : kCacheCases) {
    SCOPED_TRACE(c.Name);
    // Each row needs a clean start: the Toolbar row leaves that list stored for totButton, yet the
    // last row expects its first open to be Button with handle number 1.
    TUxThemeFake fake;
    if (*c.Failing) fake.Failing.insert(c.Failing);
    HTHEME before = c.Held ? zqThemeManager::GetThemeHandle(c.Type) : nullptr;
    HTHEME got = zqThemeManager::GetThemeHandle(c.Type, c.ClassList);
    std::string log;
    for (const std::string& s : fake.Log) log += (log.empty() ? "" : "; ") + s;
    EXPECT_EQ(c.ExpectedLog, log);
    EXPECT_EQ(c.Nil, got == nullptr);
    if (c.Held) {
      EXPECT_EQ(c.SameHandle, got == before);
    }
    EXPECT_EQ(c.StoredList, ClassListOf(c.Type));
  }
}

TEST_F(ThemeManager, OneFailingClassFailsTheSetAndLeavesOtherTypesAlone) {
  TUxThemeFake fake;
  fake.Failing.insert("TRAYNOTIFY");
  EXPECT_TRUE(zqThemeManager::AreVisualStylesAvailable());
  // Checking a set opens handles as it goes, so Button stays cached although the set as a whole
  // fails.
  EXPECT_FALSE(zqThemeManager::AreVisualStylesAvailable({totButton, totTrayNotify}));
  EXPECT_NE(nullptr, zqThemeManager::ThemeData(totButton).Handle);
  EXPECT_EQ("Button", ClassListOf(totButton));
  EXPECT_EQ("", ClassListOf(totTrayNotify));
  EXPECT_TRUE(zqThemeManager::IsThemedObjectTypeAvailable(totButton));
  EXPECT_FALSE(zqThemeManager::IsThemedObjectTypeAvailable(totTrayNotify));
  // enumeration order: the first failure stops before later types are tried
  EXPECT_FALSE(zqThemeManager::AreVisualStylesAvailable({totTrayNotify, totWindow}));
  EXPECT_EQ(nullptr, zqThemeManager::ThemeData(totWindow).Handle);
}

TEST_F(ThemeManager, CloseThemeHandleForgetsTheListCloseAllKeepsIt) {
  TUxThemeFake fake;
  zqThemeManager::GetThemeHandle(totButton, u"Toolbar");
  zqThemeManager::GetThemeHandle(totEdit);
  zqThemeManager::CloseThemeHandle(totButton);
  EXPECT_EQ("", ClassListOf(totButton));
  // The list has to be given again, because CloseThemeHandle dropped it together with the handle.
  zqThemeManager::GetThemeHandle(totButton, u"Toolbar");
  zqThemeManager::CloseAllThemeHandles();
  EXPECT_TRUE(fake.Open.empty());
  EXPECT_EQ("Toolbar", ClassListOf(totButton));
  fake.Log.clear();
  EXPECT_NE(nullptr, zqThemeManager::GetThemeHandle(totButton));
  // Handles 1 and 3 were Toolbar and 2 was the edit class, so this open gets 4. It names Toolbar,
  // not Button, because CloseAllThemeHandles kept the stored list.
  EXPECT_EQ(std::vector<std::string>{"open Toolbar -> 4"}, fake.Log);
}

TEST_F(ThemeManager, ThemeChangeClosesHandlesRereadsTheStyleAndNotifiesEachListenerOnce) {
  TUxThemeFake fake;
  int first = 0, second = 0;
  TzqThemeChangedNotificator a, b;
  a.SetOnThemeChanged([&] { ++first; });
  b.SetOnThemeChanged([&] { ++second; });
  zqThemeManager::GetThemeHandle(totButton);
  zqThemeManager::GetThemeHandle(totHeader, u"ItemsView::Header");

  fake.Active = false;  // the user switched visual styles off
  // This notice makes the manager close its handles and read the fake's changed flag; the stored
  // lists stay.
  qvWm::NotifyThemeChange();
  EXPECT_TRUE(fake.Open.empty());
  EXPECT_EQ("ItemsView::Header", ClassListOf(totHeader));
  EXPECT_FALSE(zqThemeManager::VisualStylesActive());
  EXPECT_FALSE(zqThemeManager::AreVisualStylesAvailable());
  EXPECT_EQ(1, first);
  EXPECT_EQ(1, second);

  fake.Active = true;
  // A system colour change takes the same route as a theme change, so both counters move from 1 to
  // 2.
  qvWm::NotifySysColorChange();
  EXPECT_TRUE(zqThemeManager::AreVisualStylesAvailable({totHeader}));
  EXPECT_EQ(2, first);
  EXPECT_EQ(2, second);

  // The event is published, so a caller may find and set it by name.
  const TPropInfo* event = GetPropInfo(&a, u"OnThemeChanged");
  // An ASSERT, because the lines below dereference the pointer.
  ASSERT_NE(nullptr, event);
  EXPECT_EQ(tkMethod, event->Kind);
  EXPECT_TRUE(event->IsAssigned(&a));
  // An empty method clears the handler, so the next notice leaves first at 2 and raises only
  // second, to 3.
  event->SetMethod(&a, TMethod{});
  EXPECT_FALSE(a.OnThemeChanged());
  qvWm::NotifyThemeChange();
  EXPECT_EQ(2, first);
  EXPECT_EQ(3, second);
}

TEST_F(ThemeManager, ListenerThatFreesAnotherDuringTheNoticeIsSafe) {
  TUxThemeFake fake;
  int calls = 0;
  auto first = std::make_unique<TzqThemeChangedNotificator>();
  auto second = std::make_unique<TzqThemeChangedNotificator>();
  // The handler destroys the other listener while the notice is still going round. The second
  // listener is gone before its turn, so calls is 1 and not 2. On the next notice the reset finds
  // an empty pointer and only the first listener counts.
  first->SetOnThemeChanged([&] {
    ++calls;
    second.reset();
  });
  second->SetOnThemeChanged([&] { ++calls; });
  qvWm::NotifyThemeChange();
  EXPECT_EQ(1, calls);
  qvWm::NotifyThemeChange();
  EXPECT_EQ(2, calls);
}

TEST_F(ThemeManager, NotificatorsOutsideTheListWithoutTheLibrary) {
  qvDynLib::UnregisterBuiltinModule(u"uxtheme.dll");
  zqThemeManager::RebindThemeModules();
  EXPECT_FALSE(zqUxTheme::IsUxThemeModuleLoaded());
  int calls = 0;
  // Created while the library is missing, this notificator does not join the list, so the notice
  // below leaves calls at 0.
  TzqThemeChangedNotificator n;
  n.SetOnThemeChanged([&] { ++calls; });
  qvWm::NotifyThemeChange();
  EXPECT_EQ(0, calls);
  EXPECT_FALSE(zqThemeManager::AreVisualStylesAvailable());
  // Puts the removed module back for later tests. The checks above are EXPECTs, which let the test
  // run on to this line even when one fails.
  qvTheme::RegisterModules();
}

TEST_F(ThemeManager, ParentBackgroundKeepsTheSelectedFont) {
  TUxThemeFake fake;
  WNDCLASSW wc{};
  wc.lpfnWndProc = [](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    if (m == WM_ERASEBKGND) {  // a parent that leaves its own font behind
      SelectObject(reinterpret_cast<HDC>(wp), GetStockObject(SYSTEM_FONT));
      return 1;
    }
    return DefWindowProcW(w, m, wp, lp);
  };
  wc.lpszClassName = u"SkinsFontParent";
  RegisterClass(&wc);
  HWND parent = CreateWindowEx(0, u"SkinsFontParent", u"", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr, 0, nullptr);
  HWND child = CreateWindowEx(0, u"STATIC", u"", WS_CHILD, 5, 5, 20, 20, parent, nullptr, 0, nullptr);
  TTestCanvas canvas(20, 20);
  // Must differ from the SYSTEM_FONT that the parent selects, or a font left behind would go
  // unnoticed.
  HGDIOBJ font = GetStockObject(ANSI_VAR_FONT);
  SelectObject(canvas.DC, font);
  RECT r{0, 0, 20, 20};
  EXPECT_EQ(S_OK, zqUxTheme::CallDrawThemeParentBackground(child, canvas.DC, &r));
  EXPECT_EQ(font, GetCurrentObject(canvas.DC, OBJ_FONT));
  // Destroying the parent also destroys its child, and a window class can be unregistered only
  // once no window of it remains.
  DestroyWindow(parent);
  UnregisterClass(u"SkinsFontParent", 0);
}

}  // namespace
