/*
 * Replaces the theme library's entry points with plain functions that answer from, and record
 * into, the one live TUxThemeFake. The constructor registers them as a module and rebinds the
 * theme units, so the code under test reaches them through its usual calls. Opening a theme ties a
 * number to a class list, and later drawing calls turn that number back into the class for their
 * record. Drawing also paints real pixels, so a test can check either the record or the canvas.
 */
#include "UxThemeFake.h"

#include <algorithm>
#include <cstdint>

#include "core/DynLib.h"
#include "core/Streams.h"
#include "core/Strings.h"
#include "core/Utf.h"
#include "platform/WinText.h"
#include "platform/WinTheme.h"
#include "ui/skins/zqThemeManager.h"

namespace {

// The entry points carry no object of their own, so they find the fake here. It holds one at a
// time: a second constructor would take the pointer over.
TUxThemeFake* gFake = nullptr;

std::string Upper(const String& s) { return StringToUTF8(AnsiUpperCase(s)); }
// The handle is the number itself cast to a pointer type; it must not be dereferenced.
int HandleNo(HTHEME h) { return int(reinterpret_cast<intptr_t>(h)); }

HTHEME FakeOpenThemeData(HWND, LPCWSTR classList) {
  const String list = classList ? String(classList) : String();
  // The lookup uses the upper-case form of the list, while the log keeps the caller's spelling. A
  // null list counts as an empty one.
  if (gFake->Failing.count(Upper(list))) {
    gFake->Log.push_back("fail " + StringToUTF8(list));
    return nullptr;
  }
  // Numbers start at 1 by default, so a successful open does not look like the null of a failed
  // one. The first open of "Button" logs "open Button -> 1".
  const int n = gFake->NextHandle++;
  gFake->Open.insert(n);
  gFake->Classes[n] = Upper(list);
  gFake->Log.push_back("open " + StringToUTF8(list) + " -> " + std::to_string(n));
  return reinterpret_cast<HTHEME>(intptr_t(n));
}

HRESULT FakeCloseThemeData(HTHEME theme) {
  // The Classes entry stays, so a draw with a closed handle is still recorded under its class;
  // Open tells whether the handle was live.
  gFake->Open.erase(HandleNo(theme));
  gFake->Log.push_back("close " + std::to_string(HandleNo(theme)));
  return S_OK;
}

BOOL FakeIsThemeActive() { return gFake->Active; }

HRESULT FakeGetCurrentThemeName(char16_t* file, int maxFile, char16_t* color, int maxColor, char16_t* size,
                                int maxSize) {
  auto copy = [](const String& s, char16_t* out, int max) {
    if (!out || max <= 0) return;
    // One place is kept for the terminator: "Luna" into a buffer of 3 gives "Lu".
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

std::string ClassOf(HTHEME theme) {
  auto it = gFake->Classes.find(HandleNo(theme));
  // An unknown handle gives "?", so the call is still recorded and shows up in CallKeys.
  return it == gFake->Classes.end() ? std::string("?") : it->second;
}

TUxThemeFake::TCall& Record(const char* op, HTHEME theme, int part, int state, const RECT* rect) {
  TUxThemeFake::TCall call;
  call.Op = op;
  call.Class = ClassOf(theme);
  call.Part = part;
  call.State = state;
  if (rect) call.Rect = TRect{rect->Left, rect->Top, rect->Right, rect->Bottom};
  gFake->Calls.push_back(call);
  // The reference points into the vector and holds only until the next call is recorded, so
  // callers fill in their extra fields at once.
  return gFake->Calls.back();
}

HRESULT FakeDrawThemeBackground(HTHEME theme, HDC dc, int part, int state, const RECT* rect, const RECT* clip) {
  TUxThemeFake::TCall& call = Record("bg", theme, part, state, rect);
  RECT r = *rect;
  if (clip) {
    call.HasClip = true;
    call.Clip = TRect{clip->Left, clip->Top, clip->Right, clip->Bottom};
    // Paints only the overlap, while the record keeps both rectangles whole. A rect of 0, 0, 10,
    // 10 with a clip of 5, 5, 20, 20 fills 5, 5, 10, 10.
    r = RECT{std::max(r.Left, clip->Left), std::max(r.Top, clip->Top), std::min(r.Right, clip->Right),
             std::min(r.Bottom, clip->Bottom)};
  }
  // With no overlap nothing is painted, yet the call has been recorded and succeeds.
  if (r.Right > r.Left && r.Bottom > r.Top) {
    HBRUSH brush = CreateSolidBrush(TUxThemeFake::PartColor(part, state));
    FillRect(dc, &r, brush);
    DeleteObject(brush);
  }
  return S_OK;
}

HRESULT FakeDrawThemeText(HTHEME theme, HDC dc, int part, int state, LPCWSTR text, int count, DWORD flags, DWORD,
                          const RECT* rect) {
  TUxThemeFake::TCall& call = Record("text", theme, part, state, rect);
  // A negative count means the text ends at its terminator, as DrawTextW also takes it.
  call.Text = count < 0 ? String(text) : String(text, size_t(count));
  call.Flags = flags;
  // DrawTextW may write to its rectangle, so it gets a copy of the caller's const one.
  RECT r = *rect;
  SetBkMode(dc, TRANSPARENT);
  DrawTextW(dc, text, count, &r, flags);
  return S_OK;
}

HRESULT FakeDrawThemeTextEx(HTHEME theme, HDC dc, int part, int state, LPCWSTR text, int count, DWORD flags, RECT* rect,
                            const DTTOPTS* options) {
  TUxThemeFake::TCall& call = Record("textex", theme, part, state, rect);
  call.Text = count < 0 ? String(text) : String(text, size_t(count));
  call.Flags = flags;
  if (options) {
    call.OptionFlags = options->dwFlags;
    call.TextColor = options->crText;
    // The glow size is only recorded; no glow is drawn.
    call.GlowSize = options->iGlowSize;
  }
  RECT r = *rect;
  SetBkMode(dc, TRANSPARENT);
  if (options) SetTextColor(dc, options->crText);
  DrawTextW(dc, text, count, &r, flags);
  return S_OK;
}

HRESULT FakeDrawThemeEdge(HTHEME theme, HDC dc, int part, int state, const RECT* rect, UINT, UINT flags,
                          RECT* content) {
  Record("edge", theme, part, state, rect).Flags = flags;
  HBRUSH brush = CreateSolidBrush(TUxThemeFake::PartColor(part, state));
  FrameRect(dc, rect, brush);
  DeleteObject(brush);
  // The frame is one pixel wide, so the content starts one pixel in: 0, 0, 10, 10 leaves 1, 1, 9,
  // 9.
  if (content) *content = RECT{rect->Left + 1, rect->Top + 1, rect->Right - 1, rect->Bottom - 1};
  return S_OK;
}

HRESULT FakeGetThemePartSize(HTHEME theme, HDC, int part, int state, const RECT*, THEMESIZE kind, SIZE* out) {
  // Any kind other than TS_MIN is answered from TrueSizes.
  const auto& sizes = kind == TS_MIN ? gFake->MinSizes : gFake->TrueSizes;
  auto it = sizes.find({ClassOf(theme), part, state});
  if (it == sizes.end()) return E_FAIL;
  *out = SIZE{it->second.cx, it->second.cy};
  return S_OK;
}

HRESULT FakeGetThemeMargins(HTHEME, HDC, int, int, int, const RECT*, MARGINS* margins) {
  if (!gFake->MarginsOk) return E_FAIL;
  *margins = MARGINS{gFake->MarginLeft, gFake->MarginRight, gFake->MarginTop, gFake->MarginBottom};
  return S_OK;
}

BOOL FakeIsThemeBackgroundPartiallyTransparent(HTHEME, int, int) { return gFake->PartiallyTransparent; }

HRESULT FakeGetThemeBackgroundRegion(HTHEME, HDC, int, int, const RECT* rect, HRGN* region) {
  if (!gFake->RegionOk) return E_FAIL;
  // Region is relative to the rect: 1, 1, 5, 5 for a rect at 10, 20 gives 11, 21, 15, 25. A new
  // region is made on each call, and the caller has to delete it.
  const TRect& g = gFake->Region;
  *region = CreateRectRgn(rect->Left + g.Left, rect->Top + g.Top, rect->Left + g.Right, rect->Top + g.Bottom);
  return S_OK;
}

HRESULT FakeGetThemeBackgroundContentRect(HTHEME, HDC, int, int, const RECT* bounds, RECT* content) {
  const int m = gFake->ContentMargin;
  // Zero counts as a set margin; only a negative one falls back to ContentMargin. With margin 1
  // and right margin 4, bounds of 0, 0, 20, 10 give 1, 1, 16, 9.
  const int mr = gFake->ContentMarginRight < 0 ? m : gFake->ContentMarginRight;
  const int mb = gFake->ContentMarginBottom < 0 ? m : gFake->ContentMarginBottom;
  *content = {bounds->Left + m, bounds->Top + m, bounds->Right - mr, bounds->Bottom - mb};
  return S_OK;
}

// State of one buffered paint, allocated by the begin call and freed by the end call, with its
// address serving as the handle.
struct TFakePaintBuffer {
  HDC Target = nullptr, Memory = nullptr;
  RECT Rect{};
  HBITMAP Bitmap = nullptr;
  HGDIOBJ Old = nullptr;
};

HPAINTBUFFER FakeBeginBufferedPaint(HDC target, const RECT* rect, BP_BUFFERFORMAT, const BP_PAINTPARAMS*, HDC* dc) {
  // Cleared before the checks, so a failed begin leaves the caller a null DC.
  if (dc) *dc = nullptr;
  if (!gFake->BufferedPaint || !rect || !dc) return nullptr;
  auto* b = new TFakePaintBuffer;
  b->Target = target;
  b->Rect = *rect;
  b->Memory = CreateCompatibleDC(target);
  // Made from the target, because a new memory DC holds a monochrome bitmap and would give a
  // monochrome match.
  b->Bitmap = CreateCompatibleBitmap(target, rect->Right - rect->Left, rect->Bottom - rect->Top);
  b->Old = SelectObject(b->Memory, b->Bitmap);
  // Shifts the origin so the caller draws in target coordinates: with a left edge of 10, x = 10
  // lands in bitmap column 0.
  SetWindowOrgEx(b->Memory, rect->Left, rect->Top, nullptr);
  *dc = b->Memory;
  gFake->BufferedLog.push_back("begin");
  return reinterpret_cast<HPAINTBUFFER>(b);
}

HRESULT FakeBufferedPaintSetAlpha(HPAINTBUFFER buffer, const RECT*, BYTE alpha) {
  if (!buffer) return E_HANDLE;
  // The alpha is only logged; the buffer's pixels stay as drawn.
  gFake->BufferedLog.push_back("alpha " + std::to_string(alpha));
  return S_OK;
}

HRESULT FakeEndBufferedPaint(HPAINTBUFFER buffer, BOOL update) {
  auto* b = reinterpret_cast<TFakePaintBuffer*>(buffer);
  if (!b) return E_HANDLE;
  const RECT& r = b->Rect;
  // The source position is r.Left, r.Top and not 0, 0, because the memory DC's origin was shifted
  // by that much.
  if (update) BitBlt(b->Target, r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top, b->Memory, r.Left, r.Top, SRCCOPY);
  // The bitmap must be selected out before it is deleted. The handle is dead once this call
  // returns.
  SelectObject(b->Memory, b->Old);
  DeleteObject(b->Bitmap);
  DeleteDC(b->Memory);
  delete b;
  gFake->BufferedLog.push_back(update ? "end 1" : "end 0");
  return S_OK;
}

}  // namespace

TUxThemeFake::TUxThemeFake(bool AActive, const String& AFileName, const String& AColorName)
    : Active(AActive), FileName(AFileName), ColorName(AColorName) {
  // Set before the module is registered and bound, so a call through the new entry points already
  // finds the fake.
  gFake = this;
// Builds the export name and the function from one word, so the two cannot drift apart.
#define QV_FAKE(name) {#name, 0, reinterpret_cast<void*>(&Fake##name)}
  qvDynLib::RegisterBuiltinModule(
      u"uxtheme.dll", {QV_FAKE(OpenThemeData),
                       QV_FAKE(CloseThemeData),
                       QV_FAKE(IsThemeActive),
                       QV_FAKE(GetCurrentThemeName),
                       QV_FAKE(GetThemeColor),
                       QV_FAKE(GetThemeBackgroundContentRect),
                       QV_FAKE(DrawThemeBackground),
                       QV_FAKE(DrawThemeText),
                       QV_FAKE(DrawThemeTextEx),
                       QV_FAKE(DrawThemeEdge),
                       QV_FAKE(GetThemePartSize),
                       QV_FAKE(GetThemeMargins),
                       QV_FAKE(IsThemeBackgroundPartiallyTransparent),
                       QV_FAKE(GetThemeBackgroundRegion),
                       QV_FAKE(BeginBufferedPaint),
                       QV_FAKE(BufferedPaintSetAlpha),
                       QV_FAKE(EndBufferedPaint),
                       {"DrawThemeParentBackground", 0, reinterpret_cast<void*>(&DrawThemeParentBackground)}});
#undef QV_FAKE
  zqThemeManager::RebindThemeModules();
}

TUxThemeFake::~TUxThemeFake() {
  // The units are bound to the platform's module again before gFake is cleared; in the other order
  // a theme call in between would reach a fake function with a null pointer.
  qvTheme::RegisterModules();
  zqThemeManager::RebindThemeModules();
  gFake = nullptr;
}

// Null while no fake is alive.
TUxThemeFake* TUxThemeFake::Current() { return gFake; }

std::vector<std::string> TUxThemeFake::CallKeys() const {
  std::vector<std::string> keys;
  for (const TCall& c : Calls) keys.push_back(c.Class + " " + std::to_string(c.Part) + " " + std::to_string(c.State));
  return keys;
}

// Lets a test work out the expected pixel: part 1, state 2 gives RGB(13, 30, 128). The mask wraps
// large values, so part 20 gives 260 - 256 = 4. Both factors are odd, so parts 0 to 255 all get
// different reds, and states likewise different greens.
COLORREF TUxThemeFake::PartColor(int APart, int AState) { return RGB((APart * 13) & 0xFF, (AState * 15) & 0xFF, 0x80); }
