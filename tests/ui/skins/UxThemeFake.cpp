#include "UxThemeFake.h"

#include <cstdint>

#include "core/DynLib.h"
#include "core/Streams.h"
#include "core/Strings.h"
#include "core/Utf.h"
#include "platform/WinTheme.h"
#include "ui/skins/zqThemeManager.h"

namespace {

TUxThemeFake* gFake = nullptr;

std::string Upper(const String& s) { return StringToUTF8(AnsiUpperCase(s)); }
int HandleNo(HTHEME h) { return int(reinterpret_cast<intptr_t>(h)); }

HTHEME FakeOpenThemeData(HWND, LPCWSTR classList) {
  const String list = classList ? String(classList) : String();
  if (gFake->Failing.count(Upper(list))) {
    gFake->Log.push_back("fail " + StringToUTF8(list));
    return nullptr;
  }
  const int n = gFake->NextHandle++;
  gFake->Open.insert(n);
  gFake->Log.push_back("open " + StringToUTF8(list) + " -> " + std::to_string(n));
  return reinterpret_cast<HTHEME>(intptr_t(n));
}

HRESULT FakeCloseThemeData(HTHEME theme) {
  gFake->Open.erase(HandleNo(theme));
  gFake->Log.push_back("close " + std::to_string(HandleNo(theme)));
  return S_OK;
}

BOOL FakeIsThemeActive() { return gFake->Active; }

HRESULT FakeGetCurrentThemeName(char16_t* file, int maxFile, char16_t* color, int maxColor, char16_t* size,
                                int maxSize) {
  auto copy = [](const String& s, char16_t* out, int max) {
    if (!out || max <= 0) return;
    const size_t n = std::min(s.size(), size_t(max - 1));
    s.copy(out, n);
    out[n] = 0;
  };
  copy(gFake->FileName, file, maxFile);
  copy(gFake->ColorName, color, maxColor);
  copy(gFake->SizeName, size, maxSize);
  return S_OK;
}

HRESULT FakeGetThemeColor(HTHEME, int, int, int prop, COLORREF* color) {
  auto it = gFake->Colors.find(prop);
  if (it == gFake->Colors.end()) return E_FAIL;
  *color = it->second;
  return S_OK;
}

HRESULT FakeGetThemeBackgroundContentRect(HTHEME, HDC, int, int, const RECT* bounds, RECT* content) {
  const int m = gFake->ContentMargin;
  *content = {bounds->Left + m, bounds->Top + m, bounds->Right - m, bounds->Bottom - m};
  return S_OK;
}

HRESULT FakeDrawThemeBackground(HTHEME, HDC, int part, int, const RECT* r, const RECT*) {
  gFake->Log.push_back("draw " + std::to_string(part) + " " + std::to_string(r->Left) + "," + std::to_string(r->Top) +
                       "," + std::to_string(r->Right) + "," + std::to_string(r->Bottom));
  return S_OK;
}

HRESULT FakeGetThemePartSize(HTHEME, HDC, int part, int, const RECT*, THEMESIZE, SIZE* size) {
  auto it = gFake->PartSizes.find(part);
  if (it == gFake->PartSizes.end()) return E_FAIL;
  *size = SIZE{it->second.first, it->second.second};
  return S_OK;
}

}  // namespace

TUxThemeFake::TUxThemeFake(bool AActive, const String& AFileName, const String& AColorName, bool AWithParts)
    : Active(AActive), FileName(AFileName), ColorName(AColorName) {
  gFake = this;
#define QV_FAKE(name) {#name, 0, reinterpret_cast<void*>(&Fake##name)}
#define QV_FAKE_COMMON                                                                                       \
  QV_FAKE(OpenThemeData), QV_FAKE(CloseThemeData), QV_FAKE(IsThemeActive), QV_FAKE(GetCurrentThemeName),     \
      QV_FAKE(GetThemeColor), QV_FAKE(GetThemeBackgroundContentRect),                                          \
      {"DrawThemeParentBackground", 0, reinterpret_cast<void*>(&DrawThemeParentBackground)}
  if (AWithParts)
    qvDynLib::RegisterBuiltinModule(u"uxtheme.dll",
                                    {QV_FAKE_COMMON, QV_FAKE(DrawThemeBackground), QV_FAKE(GetThemePartSize)});
  else
    qvDynLib::RegisterBuiltinModule(u"uxtheme.dll", {QV_FAKE_COMMON});
#undef QV_FAKE_COMMON
#undef QV_FAKE
  zqThemeManager::RebindThemeModules();
}

TUxThemeFake::~TUxThemeFake() {
  qvTheme::RegisterModules();
  zqThemeManager::RebindThemeModules();
  gFake = nullptr;
}

TUxThemeFake* TUxThemeFake::Current() { return gFake; }
