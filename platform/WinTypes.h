#pragma once
// The handle and parameter types of the windowing and drawing layer.
//
// Handles are opaque values, never pointers to live objects: a window handle
// carries a generation so that a destroyed handle is never valid again. Drawing
// object handles derive from HGDIOBJ__ so that any of them converts to HGDIOBJ
// (SelectObject, DeleteObject) and back with static_cast.

#include "core/Types.h"

using UINT = uint32_t;
using DWORD = uint32_t;
using LONG = int32_t;
using BOOL = int32_t;
using WORD = uint16_t;
using BYTE = uint8_t;
using ATOM = uint16_t;
using COLORREF = uint32_t;
// Message parameters and results are pointer-sized.
using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;
using LONG_PTR = intptr_t;
using UINT_PTR = uintptr_t;
using HINSTANCE = HMODULE;

constexpr BOOL TRUE_ = 1;
constexpr BOOL FALSE_ = 0;

struct HWND__ {};
struct HMENU__ {};
struct HHOOK__ {};
struct HICON__ {};
struct HMONITOR__ {};
struct HDWP__ {};
struct HDC__ {};
struct HGDIOBJ__ {};
struct HPEN__ : HGDIOBJ__ {};
struct HBRUSH__ : HGDIOBJ__ {};
struct HFONT__ : HGDIOBJ__ {};
struct HBITMAP__ : HGDIOBJ__ {};
struct HRGN__ : HGDIOBJ__ {};
struct HPALETTE__ : HGDIOBJ__ {};

using HWND = HWND__*;
using HMENU = HMENU__*;
using HHOOK = HHOOK__*;
using HICON = HICON__*;
using HCURSOR = HICON__*;
using HMONITOR = HMONITOR__*;
using HDWP = HDWP__*;
using HDC = HDC__*;
using HGDIOBJ = HGDIOBJ__*;
using HPEN = HPEN__*;
using HBRUSH = HBRUSH__*;
using HFONT = HFONT__*;
using HBITMAP = HBITMAP__*;
using HRGN = HRGN__*;
using HPALETTE = HPALETTE__*;

using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);

inline WORD LOWORD(uintptr_t v) { return static_cast<WORD>(v & 0xFFFF); }
inline WORD HIWORD(uintptr_t v) { return static_cast<WORD>((v >> 16) & 0xFFFF); }
inline DWORD MAKELONG(WORD lo, WORD hi) { return DWORD(lo) | (DWORD(hi) << 16); }
inline WPARAM MAKEWPARAM(WORD lo, WORD hi) { return MAKELONG(lo, hi); }
inline LPARAM MAKELPARAM(WORD lo, WORD hi) { return static_cast<LPARAM>(MAKELONG(lo, hi)); }
// Points in message parameters are signed 16-bit.
inline Integer GET_X_LPARAM(LPARAM lp) { return static_cast<int16_t>(LOWORD(static_cast<uintptr_t>(lp))); }
inline Integer GET_Y_LPARAM(LPARAM lp) { return static_cast<int16_t>(HIWORD(static_cast<uintptr_t>(lp))); }
inline LPARAM PointToLParam(const TPoint& p) {
  return MAKELPARAM(static_cast<WORD>(static_cast<int16_t>(p.X)), static_cast<WORD>(static_cast<int16_t>(p.Y)));
}

inline COLORREF RGB(BYTE r, BYTE g, BYTE b) { return COLORREF(r) | (COLORREF(g) << 8) | (COLORREF(b) << 16); }
inline BYTE GetRValue(COLORREF c) { return BYTE(c); }
inline BYTE GetGValue(COLORREF c) { return BYTE(c >> 8); }
inline BYTE GetBValue(COLORREF c) { return BYTE(c >> 16); }
