// Image lists: images with masks or alpha, drawn in the list styles; drag
// images that follow the mouse.

#include <algorithm>
#include <cstring>
#include <memory>

#include "core/HandleTable.h"
#include "core/Streams.h"
#include "platform/gdi/Surface.h"
#include "platform/image/Icons.h"

namespace qvImage {
namespace {

// Does double duty: as white it marks transparent pixels in mask bitmaps, and as an AND mask it
// strips the alpha byte from a pixel.
constexpr uint32_t ImageListWhite = 0x00FFFFFF;

// Px and Mask run row by row from the top and hold Cx * Cy entries of the owning list. The image
// keeps no size of its own, so it means nothing without its list's Cx and Cy.
struct TImage {
  std::vector<uint32_t> Px;   // straight ARGB; alpha only meaningful when Alpha
  std::vector<uint8_t> Mask;  // 1 = transparent
  bool Alpha = false;
};

// The list owns its two strip bitmaps and deletes them in Changed and in the destructor. Code that
// copies a list therefore copies chosen fields and leaves the strips null, or two lists would
// delete the same bitmaps.
struct TList {
  int Cx = 16, Cy = 16;
  UINT Flags = 0;
  int Grow = 4;
  // CLR_NONE means no background: drawing with the default colour then leaves the destination
  // visible under transparent pixels.
  COLORREF Bk = CLR_NONE;
  std::vector<TImage> Images;
  // The strips handed out by ImageList_GetImageInfo, made on demand.
  HBITMAP StripImage = nullptr, StripMask = nullptr;

  bool Masked() const { return (Flags & ILC_MASK) != 0; }
  // The 0xFE drops the ILC_MASK bit, so a masked list still matches: 0x21 & 0xFE is 0x20, which is
  // ILC_COLOR32.
  bool Color32() const { return (Flags & 0xFE) == ILC_COLOR32; }
  // Must follow any change to Images or to the size, since ImageList_GetImageInfo rebuilds the
  // strips only when StripImage is null. Bitmaps handed out earlier are invalid after this call.
  void Changed() {
    if (StripImage) DeleteObject(StripImage);
    if (StripMask) DeleteObject(StripMask);
    StripImage = StripMask = nullptr;
  }
  ~TList() { Changed(); }
  // A blank image is wholly transparent in a masked list but solid black in an unmasked one, where
  // the mask stays 0.
  TImage Empty() const {
    TImage im;
    im.Px.assign(size_t(Cx) * size_t(Cy), 0);
    im.Mask.assign(im.Px.size(), Masked() ? 1 : 0);
    return im;
  }
};

THandleTable<TList>& Lists() {
  static THandleTable<TList> lists;
  return lists;
}

// Gives the list to the handle table; from here on it is reached through its handle and Find.
HIMAGELIST AddList(std::unique_ptr<TList> list) { return reinterpret_cast<HIMAGELIST>(Lists().Add(std::move(list))); }

TList* Find(HIMAGELIST h) { return Lists().Find(reinterpret_cast<uintptr_t>(h)); }

// Cuts a bitmap (and mask) into images of the list's size, left to right.
bool CutImages(TList& l, HBITMAP image, HBITMAP mask, bool useKey, COLORREF key, std::vector<TImage>& out) {
  int w, h;
  std::vector<uint32_t> px;
  if (!ReadBitmapPixels(image, w, h, px)) return false;
  BITMAP bm{};
  GetObjectW(image, sizeof bm, &bm);
  int mw = 0, mh = 0;
  std::vector<uint32_t> mpx;
  const bool hasMask = mask && l.Masked() && ReadBitmapPixels(mask, mw, mh, mpx);
  // Columns left over at the right are dropped: a 50 pixel wide bitmap in a list 16 wide gives 3
  // images and ignores 2 columns. A bitmap narrower than one image fails.
  const int count = w / l.Cx;
  if (count < 1) return false;
  // Alpha is decided once for the whole strip. A 32-bit bitmap whose top bytes are all zero counts
  // as having no alpha; otherwise it would come out invisible. One nonzero top byte makes all the
  // images cut from it alpha images.
  bool alpha = false;
  if (l.Color32() && bm.bmBitsPixel == 32 && !useKey)
    alpha = std::any_of(px.begin(), px.end(), [](uint32_t p) { return (p >> 24) != 0; });
  const uint32_t keyPixel = ColorToPixel(key & ImageListWhite);
  for (int n = 0; n < count; ++n) {
    TImage im = l.Empty();
    im.Alpha = alpha;
    for (int y = 0; y < l.Cy; ++y)
      for (int x = 0; x < l.Cx; ++x) {
        const size_t d = size_t(y) * size_t(l.Cx) + size_t(x);
        if (y >= h) continue;  // rows the bitmap lacks stay empty
        const int sx = n * l.Cx + x;
        uint32_t p = px[size_t(y) * size_t(w) + size_t(sx)];
        bool transparent;
        if (alpha) {
          // With alpha, the mask comes from the pixels and the mask bitmap is ignored. Only fully
          // clear pixels are marked; partly clear ones stay unmasked and keep their alpha for
          // blending.
          transparent = (p >> 24) == 0;
        } else if (useKey) {
          // In an unmasked list the key colour has no effect and those pixels stay opaque. In a
          // masked one they are also set to black.
          transparent = l.Masked() && (p & ImageListWhite) == keyPixel;
          p &= ImageListWhite;
          if (transparent) p = 0;
        } else {
          // Any mask colour but black means transparent. Pixels outside a mask smaller than the
          // image count as opaque.
          transparent =
              hasMask && sx < mw && y < mh && (mpx[size_t(y) * size_t(mw) + size_t(sx)] & ImageListWhite) != 0;
          p &= ImageListWhite;
        }
        im.Px[d] = p;
        im.Mask[d] = transparent;
      }
    out.push_back(std::move(im));
  }
  return true;
}

// Mixes percent of fg into each colour channel of c and keeps c's alpha byte. The 50 rounds to
// nearest: channel 255 mixed half and half with 0 gives (12750 + 50) / 100 = 128.
uint32_t Blend(uint32_t c, uint32_t fg, int percent) {
  uint32_t r = c & 0xFF000000u;
  for (int sh = 0; sh < 24; sh += 8) {
    const int a = int((c >> sh) & 0xFF), b = int((fg >> sh) & 0xFF);
    r |= uint32_t((a * (100 - percent) + b * percent + 50) / 100) << sh;
  }
  return r;
}

// ---- drag state ----

struct TDrag {
  HIMAGELIST List = nullptr;  // a copy of the dragged image, owned
  // Offset of the mouse point inside the image, so the image's top left corner lies at Pos minus
  // Hot.
  POINT Hot{};
  HIMAGELIST CursorList = nullptr;  // the cursor image laid over it, owned
  POINT CursorHot{};
  // The window whose DC is painted on. While it is null, DragPaint does nothing, which is the
  // state between ImageList_BeginDrag and ImageList_DragEnter.
  HWND Lock = nullptr;
  POINT Pos{};
  bool Shown = false;
  // What the image covers, to put back.
  HBITMAP Saved = nullptr;
  // Recorded when the image is shown, so that hiding restores exactly the area that was saved.
  RECT SavedRect{};
};
// There is one drag state for the whole program, so only one drag can run at a time.
TDrag& Drag() {
  static TDrag drag;
  return drag;
}
TDragTarget& Target() {
  static TDragTarget target;
  return target;
}

// Returns the smallest rectangle holding both the dragged image and the cursor image. With Pos
// (100,100), a 32x32 image with hot spot (8,8) covers 92 to 124; a 32x32 cursor with hot spot
// (0,0) covers 100 to 132. The result runs from 92 to 132 on both axes.
RECT DragRect() {
  TDrag& d = Drag();
  int cx = 0, cy = 0;
  ImageList_GetIconSize(d.List, &cx, &cy);
  RECT r{d.Pos.X - d.Hot.X, d.Pos.Y - d.Hot.Y, 0, 0};
  r.Right = r.Left + cx, r.Bottom = r.Top + cy;
  if (d.CursorList) {
    int kx = 0, ky = 0;
    ImageList_GetIconSize(d.CursorList, &kx, &ky);
    const RECT k{d.Pos.X - d.CursorHot.X, d.Pos.Y - d.CursorHot.Y, d.Pos.X - d.CursorHot.X + kx,
                 d.Pos.Y - d.CursorHot.Y + ky};
    r = RECT{std::min(r.Left, k.Left), std::min(r.Top, k.Top), std::max(r.Right, k.Right),
             std::max(r.Bottom, k.Bottom)};
  }
  return r;
}

// Shows or hides the drag image by saving what lies beneath it and putting that back. A call that
// asks for the present state does nothing. Callers must hide before they change Pos, Lock or the
// images, and show again afterwards; otherwise the old picture stays on the screen.
void DragPaint(bool show) {
  TDrag& d = Drag();
  TDragTarget& t = Target();
  if (!d.List || !d.Lock || show == d.Shown) return;
  // Set before the DC is asked for, so the state flips even when no DC is to be had and nothing is
  // painted.
  d.Shown = show;
  if (!t.GetDC) return;
  HDC dc = t.GetDC(d.Lock);
  if (!dc) return;
  HDC mem = CreateCompatibleDC(nullptr);
  if (show) {
    d.SavedRect = DragRect();
    const int w = d.SavedRect.Right - d.SavedRect.Left, h = d.SavedRect.Bottom - d.SavedRect.Top;
    d.Saved = CreateBitmap(w, h, 1, 32, nullptr);
    HGDIOBJ old = SelectObject(mem, d.Saved);
    // The background has to be copied before the images are drawn, or the saved pixels would
    // contain the drag image itself.
    BitBlt(mem, 0, 0, w, h, dc, d.SavedRect.Left, d.SavedRect.Top, SRCCOPY);
    SelectObject(mem, old);
    ImageList_Draw(d.List, 0, dc, d.Pos.X - d.Hot.X, d.Pos.Y - d.Hot.Y, ILD_TRANSPARENT);
    if (d.CursorList)
      ImageList_Draw(d.CursorList, 0, dc, d.Pos.X - d.CursorHot.X, d.Pos.Y - d.CursorHot.Y, ILD_TRANSPARENT);
  } else if (d.Saved) {
    HGDIOBJ old = SelectObject(mem, d.Saved);
    BitBlt(dc, d.SavedRect.Left, d.SavedRect.Top, d.SavedRect.Right - d.SavedRect.Left,
           d.SavedRect.Bottom - d.SavedRect.Top, mem, 0, 0, SRCCOPY);
    // A bitmap must not be selected into a DC when it is deleted, so the old one goes back first.
    SelectObject(mem, old);
    DeleteObject(d.Saved);
    d.Saved = nullptr;
  }
  DeleteDC(mem);
  if (t.ReleaseDC) t.ReleaseDC(d.Lock, dc);
}

// Makes a new list holding just the chosen image, as index 0, which is the index DragPaint draws.
// Because it is a copy, the source list may be changed or destroyed during the drag. Returns null
// for a bad list or index.
HIMAGELIST SingleImageCopy(HIMAGELIST src, int index) {
  TList* s = Find(src);
  if (!s || index < 0 || index >= int(s->Images.size())) return nullptr;
  auto l = std::make_unique<TList>();
  l->Cx = s->Cx, l->Cy = s->Cy, l->Flags = s->Flags | ILC_MASK, l->Bk = CLR_NONE;
  l->Images.push_back(s->Images[size_t(index)]);
  return AddList(std::move(l));
}

}  // namespace

void SetDragTarget(const TDragTarget& target) { Target() = target; }

}  // namespace qvImage

using namespace qvImage;

// The fourth parameter, the initial size, is ignored: the list starts empty whatever it says.
HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int, int grow) {
  if (!ImageListSizeAllowed(cx, cy)) return nullptr;
  auto l = std::make_unique<TList>();
  l->Cx = cx, l->Cy = cy, l->Flags = flags, l->Grow = std::max(grow, 1);
  return AddList(std::move(l));
}

BOOL ImageList_Destroy(HIMAGELIST list) {
  if (!Find(list)) return FALSE;
  if (Drag().List == list || Drag().CursorList == list) return FALSE;  // owned by the drag
  Lists().Remove(reinterpret_cast<uintptr_t>(list));
  return TRUE;
}

HIMAGELIST ImageList_Duplicate(HIMAGELIST list) {
  TList* l = Find(list);
  if (!l) return nullptr;
  auto c = std::make_unique<TList>();
  // The strips are left out on purpose; the copy builds its own when they are asked for.
  c->Cx = l->Cx, c->Cy = l->Cy, c->Flags = l->Flags, c->Grow = l->Grow, c->Bk = l->Bk, c->Images = l->Images;
  return AddList(std::move(c));
}

int ImageList_GetImageCount(HIMAGELIST list) {
  TList* l = Find(list);
  return l ? int(l->Images.size()) : 0;
}

BOOL ImageList_SetImageCount(HIMAGELIST list, UINT count) {
  TList* l = Find(list);
  if (!l || count > 65536) return FALSE;
  // Shrinking drops images from the end; growing appends blank ones as made by Empty.
  l->Images.resize(count, l->Empty());
  l->Changed();
  return TRUE;
}

BOOL ImageList_GetIconSize(HIMAGELIST list, int* cx, int* cy) {
  TList* l = Find(list);
  if (!l || !cx || !cy) return FALSE;
  *cx = l->Cx, *cy = l->Cy;
  return TRUE;
}

BOOL ImageList_SetIconSize(HIMAGELIST list, int cx, int cy) {
  TList* l = Find(list);
  if (!l || !ImageListSizeAllowed(cx, cy)) return FALSE;
  l->Cx = cx, l->Cy = cy;
  // The stored pixels were laid out for the old width and height, so they cannot be kept. This
  // happens even if the new size equals the old one.
  l->Images.clear();
  l->Changed();
  return TRUE;
}

// Returns the previous colour; CLR_NONE can mean either no background or a bad handle. Changed is
// not needed, as the strips do not contain the background.
COLORREF ImageList_SetBkColor(HIMAGELIST list, COLORREF color) {
  TList* l = Find(list);
  if (!l) return CLR_NONE;
  const COLORREF old = l->Bk;
  l->Bk = color;
  return old;
}

COLORREF ImageList_GetBkColor(HIMAGELIST list) {
  TList* l = Find(list);
  return l ? l->Bk : CLR_NONE;
}

// Appends all the images cut from the bitmap and returns the index of the first, or -1. A 64x16
// bitmap added to a 16x16 list of 3 images returns 3 and leaves 7.
int ImageList_Add(HIMAGELIST list, HBITMAP image, HBITMAP mask) {
  TList* l = Find(list);
  std::vector<TImage> cut;
  if (!l || !CutImages(*l, image, mask, false, 0, cut)) return -1;
  const int first = int(l->Images.size());
  for (auto& im : cut) l->Images.push_back(std::move(im));
  l->Changed();
  return first;
}

int ImageList_AddMasked(HIMAGELIST list, HBITMAP image, COLORREF maskColor) {
  TList* l = Find(list);
  std::vector<TImage> cut;
  if (!l || !CutImages(*l, image, nullptr, true, maskColor, cut)) return -1;
  const int first = int(l->Images.size());
  for (auto& im : cut) l->Images.push_back(std::move(im));
  l->Changed();
  return first;
}

// Stores an icon at index, or appends it when index is -1, and returns the index used or -1 on
// failure. The icon is scaled to the list's size.
int ImageList_ReplaceIcon(HIMAGELIST list, int index, HICON icon) {
  TList* l = Find(list);
  TIconPixels px;
  if (!l || index < -1 || index >= int(l->Images.size()) || !GetIconPixels(icon, px)) return -1;
  TImage im = l->Empty();
  im.Alpha = px.Alpha && l->Color32();
  for (int y = 0; y < l->Cy; ++y)
    for (int x = 0; x < l->Cx; ++x) {
      // Picks the nearest source pixel by proportion: for a 32 pixel high icon in a list 16 high,
      // row 5 reads row 10. The 64-bit product keeps large sizes from overflowing.
      const size_t s =
          size_t(int64_t(y) * px.Height / l->Cy) * size_t(px.Width) + size_t(int64_t(x) * px.Width / l->Cx);
      const size_t d = size_t(y) * size_t(l->Cx) + size_t(x);
      im.Px[d] = im.Alpha ? px.Color[s] : px.Color[s] & ImageListWhite;
      // An alpha image keeps its mask even in an unmasked list.
      im.Mask[d] = l->Masked() || im.Alpha ? px.Mask[s] : 0;
      if (im.Mask[d] && !im.Alpha) im.Px[d] = 0;
    }
  if (index == -1) {
    l->Images.push_back(std::move(im));
    index = int(l->Images.size()) - 1;
  } else {
    l->Images[size_t(index)] = std::move(im);
  }
  l->Changed();
  return index;
}

BOOL ImageList_Replace(HIMAGELIST list, int index, HBITMAP image, HBITMAP mask) {
  TList* l = Find(list);
  std::vector<TImage> cut;
  if (!l || index < 0 || index >= int(l->Images.size()) || !CutImages(*l, image, mask, false, 0, cut)) return FALSE;
  // Only the first image cut from the bitmap is used; further ones are discarded.
  l->Images[size_t(index)] = std::move(cut[0]);
  l->Changed();
  return TRUE;
}

// An index of -1 removes all images.
BOOL ImageList_Remove(HIMAGELIST list, int index) {
  TList* l = Find(list);
  if (!l || index < -1 || index >= int(l->Images.size())) return FALSE;
  if (index == -1)
    l->Images.clear();
  else
    l->Images.erase(l->Images.begin() + index);
  l->Changed();
  return TRUE;
}

BOOL ImageList_Copy(HIMAGELIST dest, int destIndex, HIMAGELIST src, int srcIndex, UINT flags) {
  TList* l = Find(dest);
  // Both indexes in one list, as the system allows.
  if (!l || dest != src || destIndex < 0 || srcIndex < 0 || destIndex >= int(l->Images.size()) ||
      srcIndex >= int(l->Images.size()))
    return FALSE;
  // Without ILCF_SWAP the source image stays and the destination is overwritten, so the count does
  // not change either way.
  if (flags & ILCF_SWAP)
    std::swap(l->Images[size_t(destIndex)], l->Images[size_t(srcIndex)]);
  else
    l->Images[size_t(destIndex)] = l->Images[size_t(srcIndex)];
  l->Changed();
  return TRUE;
}

// Lays all images side by side in one bitmap and returns it with the rectangle of the wanted one.
// The bitmaps remain the list's property: the caller must not delete them, and they last only
// until the list next changes or is destroyed.
BOOL ImageList_GetImageInfo(HIMAGELIST list, int index, IMAGEINFO* info) {
  TList* l = Find(list);
  if (!l || !info || index < 0 || index >= int(l->Images.size())) return FALSE;
  if (!l->StripImage) {
    const int n = int(l->Images.size()), w = n * l->Cx;
    std::vector<uint32_t> px(size_t(w) * size_t(l->Cy)), mask(px.size());
    for (int i = 0; i < n; ++i)
      for (int y = 0; y < l->Cy; ++y)
        for (int x = 0; x < l->Cx; ++x) {
          // s is the pixel's place in its own image, d its place in the strip. With images 16
          // wide, column 3 of image 2 lands in strip column 35.
          const size_t s = size_t(y) * size_t(l->Cx) + size_t(x), d = size_t(y) * size_t(w) + size_t(i * l->Cx + x);
          px[d] = l->Images[size_t(i)].Px[s];
          mask[d] = l->Images[size_t(i)].Mask[s] ? ImageListWhite : 0;
        }
    BITMAPINFO bi{};
    // The negative height says the rows run from the top down, as Px and Mask do; a positive one
    // would turn the picture upside down.
    bi.bmiHeader = {sizeof(BITMAPINFOHEADER), w, -l->Cy, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    l->StripImage = CreateBitmap(w, l->Cy, 1, 32, nullptr);
    SetDIBits(nullptr, l->StripImage, 0, UINT(l->Cy), px.data(), &bi, DIB_RGB_COLORS);
    if (l->Masked()) {
      l->StripMask = CreateBitmap(w, l->Cy, 1, 1, nullptr);
      SetDIBits(nullptr, l->StripMask, 0, UINT(l->Cy), mask.data(), &bi, DIB_RGB_COLORS);
    }
  }
  info->hbmImage = l->StripImage;
  info->hbmMask = l->StripMask;
  info->Unused1 = info->Unused2 = 0;
  info->rcImage = RECT{index * l->Cx, 0, (index + 1) * l->Cx, l->Cy};
  return TRUE;
}

// Builds a new icon that the caller must destroy. The last parameter, the drawing style, is
// ignored.
HICON ImageList_GetIcon(HIMAGELIST list, int index, UINT) {
  TList* l = Find(list);
  if (!l || index < 0 || index >= int(l->Images.size())) return nullptr;
  const TImage& im = l->Images[size_t(index)];
  std::vector<uint32_t> mask(im.Mask.size());
  for (size_t i = 0; i < mask.size(); ++i) mask[i] = im.Mask[i] ? ImageListWhite : 0;
  BITMAPINFO bi{};
  bi.bmiHeader = {sizeof(BITMAPINFOHEADER), l->Cx, -l->Cy, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  HBITMAP color = CreateBitmap(l->Cx, l->Cy, 1, 32, nullptr), m = CreateBitmap(l->Cx, l->Cy, 1, 1, nullptr);
  SetDIBits(nullptr, color, 0, UINT(l->Cy), im.Px.data(), &bi, DIB_RGB_COLORS);
  SetDIBits(nullptr, m, 0, UINT(l->Cy), mask.data(), &bi, DIB_RGB_COLORS);
  ICONINFO info{TRUE, 0, 0, m, color};
  HICON icon = CreateIconIndirect(&info);
  // CreateIconIndirect makes its own copies of both bitmaps, so these can be deleted even though
  // the icon lives on.
  DeleteObject(color);
  DeleteObject(m);
  return icon;
}

// Works out the part of the image to draw and the colours, then has ComposeOnDCImpl hand the
// destination pixels to the callback, which blends the image into them. The other draw functions
// end up here.
BOOL ImageList_DrawIndirect(IMAGELISTDRAWPARAMS* p) {
  if (!p) return FALSE;
  TList* l = Find(p->himl);
  if (!l || p->i < 0 || p->i >= int(l->Images.size())) return FALSE;
  // A negative offset counts as 0, and a width or height of 0 or less means the full size. The
  // result is cut to the image: with Cx 16, xBitmap 4 and cx 0, 12 columns are drawn. Nothing left
  // to draw still counts as success.
  const int xb = std::max(0, p->xBitmap), yb = std::max(0, p->yBitmap);
  const int w = std::min(p->cx > 0 ? p->cx : l->Cx, l->Cx - xb), h = std::min(p->cy > 0 ? p->cy : l->Cy, l->Cy - yb);
  if (w <= 0 || h <= 0) return TRUE;
  const COLORREF bk = p->rgbBk == CLR_DEFAULT ? l->Bk : p->rgbBk;
  // Images of an unmasked list do not get a background fill, whatever colour is given.
  const bool transparent = (p->fStyle & ILD_TRANSPARENT) || bk == CLR_NONE || !l->Masked();
  const int blend = (p->fStyle & ILD_BLEND50) ? 50 : (p->fStyle & ILD_BLEND25) ? 25 : 0;
  const COLORREF fgRef = p->rgbFg == CLR_DEFAULT || p->rgbFg == CLR_NONE ? GetSysColor(COLOR_HIGHLIGHT) : p->rgbFg;
  // The callback is a plain function pointer and cannot capture variables, so all it needs travels
  // through the void pointer in this struct. The initialisers below must keep the order of the
  // fields.
  struct TArgs {
    const TList* L;
    const TImage* Im;
    int Xb, Yb, W, H, Blend;
    bool Transparent, Mask, ImageOnly, Grey, ConstAlpha;
    uint32_t Bk, Fg;
    DWORD Frame;
  } a{l,
      &l->Images[size_t(p->i)],
      xb,
      yb,
      w,
      h,
      blend,
      transparent,
      (p->fStyle & ILD_MASK) != 0,
      (p->fStyle & ILD_IMAGE) != 0,
      (p->fState & ILS_SATURATE) != 0,
      (p->fState & ILS_ALPHA) != 0,
      ColorToPixel(bk & ImageListWhite),
      ColorToPixel(fgRef & ImageListWhite),
      std::min<DWORD>(p->Frame, 255)};
  ComposeOnDCImpl(
      p->hdcDst, p->x, p->y, w, h,
      [](std::vector<uint32_t>& px, void* arg) {
        const TArgs& g = *static_cast<TArgs*>(arg);
        for (int y = 0; y < g.H; ++y)
          for (int x = 0; x < g.W; ++x) {
            const size_t s = size_t(g.Yb + y) * size_t(g.L->Cx) + size_t(g.Xb + x);
            uint32_t& d = px[size_t(y) * size_t(g.W) + size_t(x)];
            const bool masked = g.Im->Mask[s] != 0;
            // ILD_MASK comes before the other styles and draws the mask itself, white where
            // transparent.
            if (g.Mask) {
              d = masked ? ImageListWhite : 0;
              continue;
            }
            uint32_t c = g.Im->Px[s];
            // ILD_IMAGE copies the stored pixels without regard to the mask. An alpha image goes
            // on to the blending below instead.
            if (g.ImageOnly && !g.Im->Alpha) {
              d = c;
              continue;
            }
            if (!g.Transparent) d = g.Bk;  // the list's background under the image
            if (g.Grey) {
              // The weights add up to 100, so white stays white. Pure red gives 255 * 30 / 100 =
              // 76, and the multiplication copies that value into all three channels.
              const uint32_t v = (((c >> 16) & 0xFF) * 30 + ((c >> 8) & 0xFF) * 59 + (c & 0xFF) * 11) / 100;
              c = (c & 0xFF000000u) | (v * 0x010101u);
            }
            if (g.Blend) c = Blend(c, g.Fg, g.Blend);
            // From here the mask and per-pixel alpha are one number from 0 to 255. At 0 the
            // blending below leaves the destination as it was, or showing the background just
            // filled in.
            uint32_t alpha = g.Im->Alpha ? c >> 24 : masked ? 0 : 255;
            // Frame scales the alpha: at 128 an opaque pixel drops from 255 to 128, and a pixel
            // already at 128 drops to 64.
            if (g.ConstAlpha) alpha = alpha * g.Frame / 255;
            if (alpha == 255 && !g.Im->Alpha) {
              d = c & ImageListWhite;
              continue;
            }
            // The result is gathered in r because d is still read for each channel and for its
            // alpha. Colours are not premultiplied; 127 rounds the division. With alpha 128, 200
            // over 100 gives 38427 / 255 = 150.
            uint32_t r = 0;
            for (int sh = 0; sh < 24; sh += 8)
              r |= ((((c >> sh) & 0xFF) * alpha + ((d >> sh) & 0xFF) * (255 - alpha) + 127) / 255) << sh;
            // The destination's own alpha shows through the part not covered: alpha 128 over an
            // opaque pixel gives 128 + 127 = 255, so opaque surfaces stay opaque.
            d = r | ((alpha + ((d >> 24) * (255 - alpha) + 127) / 255) << 24);
          }
      },
      &a, nullptr);
  return TRUE;
}

BOOL ImageList_DrawEx(HIMAGELIST list, int index, HDC dc, int x, int y, int dx, int dy, COLORREF bk, COLORREF fg,
                      UINT style) {
  // Clearing the struct leaves fState and Frame at 0, so neither greying nor constant alpha
  // applies on this path.
  IMAGELISTDRAWPARAMS p{};
  p.cbSize = sizeof p;
  p.himl = list, p.i = index, p.hdcDst = dc, p.x = x, p.y = y, p.cx = dx, p.cy = dy;
  p.rgbBk = bk, p.rgbFg = fg, p.fStyle = style;
  return ImageList_DrawIndirect(&p);
}

// Zero sizes draw the whole image, and CLR_DEFAULT selects the list's own background and the
// highlight colour for blending.
BOOL ImageList_Draw(HIMAGELIST list, int index, HDC dc, int x, int y, UINT style) {
  return ImageList_DrawEx(list, index, dc, x, y, 0, 0, CLR_DEFAULT, CLR_DEFAULT, style);
}

HIMAGELIST ImageList_LoadImageW(HINSTANCE instance, LPCWSTR name, int cx, int grow, COLORREF maskColor, UINT type,
                                UINT flags) {
  if (cx <= 0) return nullptr;
  if (type == IMAGE_ICON || type == IMAGE_CURSOR) {
    // One image: the icon or cursor made cx pixels square.
    HICON icon = static_cast<HICON>(LoadImageW(instance, name, type, cx, cx, flags & ~LR_SHARED));
    TIconPixels px;
    HIMAGELIST list = nullptr;
    if (icon && GetIconPixels(icon, px)) {
      // The list takes the size of the icon actually loaded, which makes ImageList_AddIcon's copy
      // one to one.
      list = ImageList_Create(px.Width, px.Height, ILC_COLOR32 | ILC_MASK, 1, grow);
      if (ImageList_AddIcon(list, icon) < 0) {
        ImageList_Destroy(list);
        list = nullptr;
      }
    }
    // Permitted because LR_SHARED was removed from the load flags; a shared icon must not be
    // destroyed.
    if (icon) DestroyIcon(icon);
    return list;
  }
  if (type != IMAGE_BITMAP) return nullptr;
  HBITMAP bmp = static_cast<HBITMAP>(LoadImageW(instance, name, IMAGE_BITMAP, 0, 0, flags));
  if (!bmp) return nullptr;
  int w, h;
  std::vector<uint32_t> px;
  HIMAGELIST list = nullptr;
  if (ReadBitmapPixels(bmp, w, h, px)) {
    // CLR_DEFAULT makes the top left pixel the transparent colour. It is turned back into a
    // COLORREF because ImageList_AddMasked expects one.
    if (maskColor == CLR_DEFAULT) maskColor = PixelToColor(px[0] & ImageListWhite);
    // The images are cx wide and as high as the bitmap. CLR_NONE asks for no transparency, so the
    // list gets no mask.
    list = ImageList_Create(cx, h, ILC_COLOR32 | (maskColor != CLR_NONE ? ILC_MASK : 0), w / cx, grow);
    const int added =
        maskColor != CLR_NONE ? ImageList_AddMasked(list, bmp, maskColor) : ImageList_Add(list, bmp, nullptr);
    // This happens, for example, when the bitmap is narrower than cx and yields no image; the
    // empty list is then not returned.
    if (added < 0) {
      ImageList_Destroy(list);
      list = nullptr;
    }
  }
  DeleteObject(bmp);
  return list;
}

// The stream form: "QVIL", version 1, width, height, flags, background and
// count as 32-bit little-endian values, then per image an alpha flag, its
// pixels and its mask bytes.
BOOL ImageList_Write(HIMAGELIST list, IStream* stream) {
  TList* l = Find(list);
  if (!l || !stream) return FALSE;
  std::vector<BYTE> out = {'Q', 'V', 'I', 'L'};
  auto put = [&out](uint32_t v) {
    // Lowest byte first: 0x0102 is written as 02 01 00 00.
    for (int i = 0; i < 4; ++i) out.push_back(BYTE(v >> (8 * i)));
  };
  // The order is part of the format and must match the offsets in ImageList_Read. With the four
  // letters it makes a header of 28 bytes. Grow is not stored, so a list read back has the default
  // of 4.
  put(1), put(uint32_t(l->Cx)), put(uint32_t(l->Cy)), put(l->Flags), put(l->Bk), put(uint32_t(l->Images.size()));
  for (const TImage& im : l->Images) {
    out.push_back(im.Alpha ? 1 : 0);
    for (uint32_t p : im.Px) put(p);
    out.insert(out.end(), im.Mask.begin(), im.Mask.end());
  }
  Cardinal written = 0;
  // All data goes out in one call, and a short write counts as failure.
  return stream->Write(out.data(), Cardinal(out.size()), &written) == S_OK && written == out.size();
}

HIMAGELIST ImageList_Read(IStream* stream) {
  if (!stream) return nullptr;
  auto read = [stream](void* buf, size_t n) {
    Cardinal got = 0;
    return stream->Read(buf, Cardinal(n), &got) == S_OK && got == n;
  };
  BYTE head[28];
  if (!read(head, sizeof head) || std::memcmp(head, "QVIL", 4) != 0) return nullptr;
  auto at = [&head](int i) {
    return uint32_t(head[i]) | (uint32_t(head[i + 1]) << 8) | (uint32_t(head[i + 2]) << 16) |
           (uint32_t(head[i + 3]) << 24);
  };
  const uint32_t version = at(4), cx = at(8), cy = at(12), flags = at(16), bk = at(20), count = at(24);
  // The limits are checked before the sizes are used to reserve memory.
  if (version != 1 || !ImageListSizeAllowed(cx, cy) || count > 65536) return nullptr;
  auto l = std::make_unique<TList>();
  l->Cx = int(cx), l->Cy = int(cy), l->Flags = flags, l->Bk = bk;
  const size_t n = size_t(cx) * size_t(cy);
  // Images are read one at a time, so a false count fails at the stream's end.
  std::vector<BYTE> buf(n * 5 + 1);
  for (uint32_t i = 0; i < count; ++i) {
    // One record is a flag byte, 4 bytes per pixel and 1 mask byte per pixel: 1281 bytes for
    // 16x16. On failure the images read so far are freed with l.
    if (!read(buf.data(), buf.size()) || buf[0] > 1) return nullptr;
    TImage im;
    im.Alpha = buf[0] == 1;
    im.Px.resize(n);
    // The pixels start at offset 1 and so are not aligned for 32-bit access, hence the memcpy. It
    // relies on a little-endian machine to match the byte order of ImageList_Write.
    for (size_t k = 0; k < n; ++k) std::memcpy(&im.Px[k], &buf[1 + k * 4], 4);
    im.Mask.assign(buf.begin() + ptrdiff_t(1 + n * 4), buf.end());
    // Brings any nonzero mask byte down to 1, the value the rest of the code stores.
    for (uint8_t& m : im.Mask) m = m != 0;
    l->Images.push_back(std::move(im));
  }
  return AddList(std::move(l));
}

// ---- drag images ----

BOOL ImageList_BeginDrag(HIMAGELIST track, int index, int dxHotspot, int dyHotspot) {
  // A drag still running is ended first, so a bad index afterwards leaves no drag at all. Nothing
  // is painted until ImageList_DragEnter names a window.
  ImageList_EndDrag();
  HIMAGELIST copy = SingleImageCopy(track, index);
  if (!copy) return FALSE;
  Drag().List = copy;
  Drag().Hot = POINT{dxHotspot, dyHotspot};
  return TRUE;
}

void ImageList_EndDrag() {
  TDrag& d = Drag();
  DragPaint(false);
  HIMAGELIST list = d.List, cursor = d.CursorList;
  // The state is cleared before the lists are destroyed, because ImageList_Destroy refuses a list
  // the drag still holds. The background was restored above, while Lock and Saved were still set.
  d = TDrag{};
  if (list) ImageList_Destroy(list);
  if (cursor) ImageList_Destroy(cursor);
}

BOOL ImageList_DragEnter(HWND lock, int x, int y) {
  TDrag& d = Drag();
  if (!d.List) return FALSE;
  // If the image is showing in another window, it must be taken off there before Lock changes.
  DragPaint(false);
  d.Lock = lock;
  d.Pos = POINT{x, y};
  DragPaint(true);
  return TRUE;
}

// The window passed in is ignored; the one from ImageList_DragEnter is used. The drag itself goes
// on and can enter a window again.
BOOL ImageList_DragLeave(HWND) {
  TDrag& d = Drag();
  if (!d.List) return FALSE;
  DragPaint(false);
  d.Lock = nullptr;
  return TRUE;
}

BOOL ImageList_DragMove(int x, int y) {
  TDrag& d = Drag();
  if (!d.List) return FALSE;
  // A hidden image stays hidden: only its position is updated, and it appears there when next
  // shown.
  const bool shown = d.Shown;
  DragPaint(false);
  d.Pos = POINT{x, y};
  if (shown) DragPaint(true);
  return TRUE;
}

BOOL ImageList_DragShowNolock(BOOL show) {
  if (!Drag().List) return FALSE;
  DragPaint(show != 0);
  return TRUE;
}

// Needs a drag begun by ImageList_BeginDrag. The copy is made first, so a bad list or index leaves
// the present cursor image in place.
BOOL ImageList_SetDragCursorImage(HIMAGELIST list, int index, int dxHotspot, int dyHotspot) {
  TDrag& d = Drag();
  if (!d.List) return FALSE;
  HIMAGELIST copy = SingleImageCopy(list, index);
  if (!copy) return FALSE;
  const bool shown = d.Shown;
  DragPaint(false);
  if (d.CursorList) {
    HIMAGELIST old = d.CursorList;
    // Cleared first so that ImageList_Destroy does not refuse the list.
    d.CursorList = nullptr;
    ImageList_Destroy(old);
  }
  d.CursorList = copy;
  d.CursorHot = POINT{dxHotspot, dyHotspot};
  if (shown) DragPaint(true);
  return TRUE;
}

// The returned list still belongs to the drag: the caller must not keep it beyond
// ImageList_EndDrag. Either pointer may be null.
HIMAGELIST ImageList_GetDragImage(POINT* point, POINT* hotspot) {
  TDrag& d = Drag();
  if (!d.List) return nullptr;
  if (point) *point = d.Pos;
  if (hotspot) *hotspot = d.Hot;
  return d.List;
}
