#pragma once
// Icons, cursors and image lists, with the Win32 names and constant values.
//
// Icons and cursors hold a colour bitmap (32 bits, straight alpha) and a
// monochrome mask (white = transparent), as ICONINFO describes them; a
// monochrome icon has no colour bitmap and a mask twice as high (AND half on
// top, XOR half below). Resources of type CURSOR and ICON hold whole .cur and
// .ico files. The system cursors (IDC_*) are icons too: GetIconInfo and
// DrawIconEx work on them.
//
// Image lists keep each image as 32-bit pixels and a mask, and hand out strip
// bitmaps (one row of images) through ImageList_GetImageInfo.

#include <cstdint>

#include "platform/WinGdi.h"
#include "platform/WinUser.h"

class IStream;

// ---- icons and cursors -------------------------------------------------------

struct ICONINFO {
  BOOL fIcon;
  DWORD xHotspot;
  DWORD yHotspot;
  HBITMAP hbmMask;
  HBITMAP hbmColor;
};

constexpr UINT DI_MASK = 1, DI_IMAGE = 2, DI_NORMAL = 3, DI_COMPAT = 4, DI_DEFAULTSIZE = 8, DI_NOMIRROR = 0x10;
constexpr UINT LR_DEFAULTCOLOR = 0, LR_LOADFROMFILE = 0x10, LR_LOADTRANSPARENT = 0x20, LR_DEFAULTSIZE = 0x40,
               LR_VGACOLOR = 0x80, LR_LOADMAP3DCOLORS = 0x1000, LR_COPYFROMRESOURCE = 0x4000, LR_SHARED = 0x8000;
constexpr uintptr_t IDI_APPLICATION = 32512, IDI_HAND = 32513, IDI_ERROR = 32513, IDI_QUESTION = 32514,
                    IDI_EXCLAMATION = 32515, IDI_WARNING = 32515, IDI_ASTERISK = 32516, IDI_INFORMATION = 32516,
                    IDI_WINLOGO = 32517, IDI_SHIELD = 32518;

// Icons from a colour bitmap and a mask; the bitmaps are copied, the caller
// keeps its own. Null without a mask.
HICON CreateIconIndirect(const ICONINFO* info);
// One image of an icon or cursor resource (a DIB with its AND mask, or PNG
// data; cursors start with their hot spot), as the entries of .ico and .cur
// files hold them. Null on bad data.
HICON CreateIconFromResourceEx(const BYTE* bits, DWORD size, BOOL icon, DWORD version, int cx, int cy, UINT flags);
// Copies of the icon's bitmaps, which the caller deletes.
BOOL GetIconInfo(HICON icon, ICONINFO* info);
HICON CopyIcon(HICON icon);
BOOL DestroyIcon(HICON icon);
BOOL DestroyCursor(HCURSOR cursor);
// Draws an icon or cursor at (x, y), stretched to cx x cy (0: its own size,
// or the system size with DI_DEFAULTSIZE); with a brush, over that brush.
BOOL DrawIconEx(HDC dc, int x, int y, HICON icon, int cx, int cy, UINT step, HBRUSH flickerFreeBrush, UINT flags);
BOOL DrawIcon(HDC dc, int x, int y, HICON icon);
HICON LoadIconW(HINSTANCE instance, LPCWSTR name);
inline HICON LoadIcon(HINSTANCE instance, LPCWSTR name) { return LoadIconW(instance, name); }
// IMAGE_BITMAP, IMAGE_ICON or IMAGE_CURSOR from a module's resources, or from
// a file with LR_LOADFROMFILE. Icons and cursors pick the image nearest in
// size to cx x cy (0: the first image, or the system size with
// LR_DEFAULTSIZE). LR_SHARED images are kept and handed out again; they are
// never destroyed.
void* LoadImageW(HINSTANCE instance, LPCWSTR name, UINT type, int cx, int cy, UINT flags);
inline void* LoadImage(HINSTANCE instance, LPCWSTR name, UINT type, int cx, int cy, UINT flags) {
  return LoadImageW(instance, name, type, cx, cy, flags);
}

// ---- image lists -------------------------------------------------------------

struct HIMAGELIST__ {};
using HIMAGELIST = HIMAGELIST__*;

constexpr UINT ILC_MASK = 0x1, ILC_COLOR = 0, ILC_COLORDDB = 0xFE, ILC_COLOR4 = 0x4, ILC_COLOR8 = 0x8,
               ILC_COLOR16 = 0x10, ILC_COLOR24 = 0x18, ILC_COLOR32 = 0x20, ILC_PALETTE = 0x800, ILC_MIRROR = 0x2000;
constexpr UINT ILD_NORMAL = 0, ILD_TRANSPARENT = 1, ILD_BLEND25 = 2, ILD_FOCUS = 2, ILD_BLEND50 = 4, ILD_SELECTED = 4,
               ILD_BLEND = 4, ILD_MASK = 0x10, ILD_IMAGE = 0x20, ILD_ROP = 0x40, ILD_OVERLAYMASK = 0xF00,
               ILD_PRESERVEALPHA = 0x1000, ILD_SCALE = 0x2000, ILD_DPISCALE = 0x4000;
constexpr UINT ILS_NORMAL = 0, ILS_GLOW = 1, ILS_SHADOW = 2, ILS_SATURATE = 4, ILS_ALPHA = 8;
constexpr UINT ILCF_MOVE = 0, ILCF_SWAP = 1;
constexpr COLORREF CLR_NONE = 0xFFFFFFFF, CLR_DEFAULT = 0xFF000000;

struct IMAGEINFO {
  HBITMAP hbmImage;
  HBITMAP hbmMask;
  int Unused1;
  int Unused2;
  RECT rcImage;
};

struct IMAGELISTDRAWPARAMS {
  DWORD cbSize;
  HIMAGELIST himl;
  int i;
  HDC hdcDst;
  int x, y, cx, cy;
  int xBitmap, yBitmap;
  COLORREF rgbBk, rgbFg;
  UINT fStyle;
  DWORD dwRop;
  DWORD fState;
  DWORD Frame;  // alpha with ILS_ALPHA
  COLORREF crEffect;
};

HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int initial, int grow);
BOOL ImageList_Destroy(HIMAGELIST list);
HIMAGELIST ImageList_Duplicate(HIMAGELIST list);
int ImageList_GetImageCount(HIMAGELIST list);
// Grows with empty (transparent) images or drops images from the end.
BOOL ImageList_SetImageCount(HIMAGELIST list, UINT count);
BOOL ImageList_GetIconSize(HIMAGELIST list, int* cx, int* cy);
// Changing the size removes all images.
BOOL ImageList_SetIconSize(HIMAGELIST list, int cx, int cy);
COLORREF ImageList_SetBkColor(HIMAGELIST list, COLORREF color);
COLORREF ImageList_GetBkColor(HIMAGELIST list);
// Adds as many images as the bitmap is wide (whole multiples of the image
// width); answers the index of the first or -1. A 32-bit bitmap whose alpha
// is used keeps its alpha in a 32-bit list; else the mask (white =
// transparent) decides, and without one the images are opaque.
int ImageList_Add(HIMAGELIST list, HBITMAP image, HBITMAP mask);
// Pixels of the mask colour become transparent (and black in the image).
int ImageList_AddMasked(HIMAGELIST list, HBITMAP image, COLORREF maskColor);
// index -1 adds the icon.
int ImageList_ReplaceIcon(HIMAGELIST list, int index, HICON icon);
inline int ImageList_AddIcon(HIMAGELIST list, HICON icon) { return ImageList_ReplaceIcon(list, -1, icon); }
BOOL ImageList_Replace(HIMAGELIST list, int index, HBITMAP image, HBITMAP mask);
// index -1 removes all images.
BOOL ImageList_Remove(HIMAGELIST list, int index);
inline BOOL ImageList_RemoveAll(HIMAGELIST list) { return ImageList_Remove(list, -1); }
// Copies (ILCF_MOVE) or swaps (ILCF_SWAP) images within one list.
BOOL ImageList_Copy(HIMAGELIST dest, int destIndex, HIMAGELIST src, int srcIndex, UINT flags);
// The list's strip bitmaps (owned by the list, valid until it changes) and
// the image's rectangle in them.
BOOL ImageList_GetImageInfo(HIMAGELIST list, int index, IMAGEINFO* info);
HICON ImageList_GetIcon(HIMAGELIST list, int index, UINT flags);
// Drawing: ILD_NORMAL draws over the list's background colour unless that is
// CLR_NONE, ILD_TRANSPARENT through the mask, ILD_MASK the mask alone,
// ILD_BLEND25/50 blended with rgbFg (CLR_DEFAULT: the highlight colour);
// ILS_SATURATE draws grey (disabled), ILS_ALPHA with Frame as constant alpha.
BOOL ImageList_Draw(HIMAGELIST list, int index, HDC dc, int x, int y, UINT style);
BOOL ImageList_DrawEx(HIMAGELIST list, int index, HDC dc, int x, int y, int dx, int dy, COLORREF bk, COLORREF fg,
                      UINT style);
BOOL ImageList_DrawIndirect(IMAGELISTDRAWPARAMS* params);
// A list of images cut from a bitmap resource (or file with LR_LOADFROMFILE),
// or of one IMAGE_ICON or IMAGE_CURSOR made cx pixels square.
HIMAGELIST ImageList_LoadImageW(HINSTANCE instance, LPCWSTR name, int cx, int grow, COLORREF maskColor, UINT type,
                                UINT flags);
// The list in a stream of its own format, and back; null on bad data.
BOOL ImageList_Write(HIMAGELIST list, IStream* stream);
HIMAGELIST ImageList_Read(IStream* stream);

// Drag images: one image (with the hot spot) follows the mouse over a window,
// drawn on its top-level surface and taken away again without trace.
BOOL ImageList_BeginDrag(HIMAGELIST track, int index, int dxHotspot, int dyHotspot);
void ImageList_EndDrag();
BOOL ImageList_DragEnter(HWND lock, int x, int y);
BOOL ImageList_DragLeave(HWND lock);
BOOL ImageList_DragMove(int x, int y);
BOOL ImageList_DragShowNolock(BOOL show);
BOOL ImageList_SetDragCursorImage(HIMAGELIST list, int index, int dxHotspot, int dyHotspot);
// The list being dragged; point and hotspot receive the position and hot spot.
HIMAGELIST ImageList_GetDragImage(POINT* point, POINT* hotspot);

namespace qvImage {
// The largest image side a platform image list holds: creating, resizing or
// reading a list of larger images fails.
constexpr int MaxImageListSide = 4096;
inline bool ImageListSizeAllowed(int64_t cx, int64_t cy) {
  return cx > 0 && cy > 0 && cx <= MaxImageListSide && cy <= MaxImageListSide;
}
// Where drag images draw: a DC over the locked window's top-level pixels and
// its release. Set by the layer that owns window painting; until then drag
// images keep their state without drawing.
struct TDragTarget {
  HDC (*GetDC)(HWND window) = nullptr;
  void (*ReleaseDC)(HWND window, HDC dc) = nullptr;
};
void SetDragTarget(const TDragTarget& target);
}  // namespace qvImage
