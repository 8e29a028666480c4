// Icons and cursors: creation from bitmaps and resources, drawing, copies.

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <tuple>

#include "core/HandleTable.h"
#include "core/Resources.h"
#include "core/Utf.h"
#include "platform/gdi/Bmp.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/Surface.h"
#include "platform/image/Icons.h"

namespace qvImage {
// The message icons' pictures (resources/ICON, compiled in by the build).
extern const unsigned char kIconSYSINFORMATION[], kIconSYSWARNING[], kIconSYSERROR[], kIconSYSQUESTION[];
extern const unsigned kIconSYSINFORMATIONSize, kIconSYSWARNINGSize, kIconSYSERRORSize, kIconSYSQUESTIONSize;

namespace {

// What an icon or cursor handle stands for. Px holds one Color and one Mask entry per pixel, row
// by row from the top; a non-zero Mask entry lets the background through. The hot spot is in
// pixels of Px. A Shared object outlives DestroyIcon.
struct TIconObj {
  bool IsIcon = true;
  int HotX = 0, HotY = 0;
  bool Shared = false;
  TIconPixels Px;
};

THandleTable<TIconObj>& Table() {
  // Made on first use, so handles can be created during static initialisation of other files.
  static THandleTable<TIconObj> table;
  return table;
}

HICON AddIcon(std::unique_ptr<TIconObj> obj) { return reinterpret_cast<HICON>(Table().Add(std::move(obj))); }

TIconObj* SystemIcon(uintptr_t id);
bool ParseIconImage(const BYTE* data, size_t size, TIconPixels& out);

TIconObj* Find(HICON h) {
  const uintptr_t v = reinterpret_cast<uintptr_t>(h);
  if (v == 0) return nullptr;
  // Small values are system icon and cursor numbers used directly as handles, so handles from the
  // table must be 0x10000 or above to be found.
  if (v < 0x10000) return SystemIcon(v);
  return Table().Find(v);
}

constexpr uint32_t White = 0x00FFFFFF;
// System icons share their numbers with system cursors (IDI_APPLICATION is
// IDC_ARROW); their handles carry this bit.
constexpr uintptr_t SystemIconBit = 0x8000;

// The picture of a message icon; false for the other system icons.
bool MessageIconPixels(uintptr_t id, TIconPixels& out) {
  const unsigned char* data = nullptr;
  unsigned size = 0;
  switch (id) {
    case IDI_INFORMATION: data = kIconSYSINFORMATION, size = kIconSYSINFORMATIONSize; break;
    case IDI_WARNING: data = kIconSYSWARNING, size = kIconSYSWARNINGSize; break;
    case IDI_ERROR: data = kIconSYSERROR, size = kIconSYSERRORSize; break;
    case IDI_QUESTION: data = kIconSYSQUESTION, size = kIconSYSQUESTIONSize; break;
    default: return false;
  }
  // the file's one image, after its 6-byte header and 16-byte entry
  constexpr unsigned at = 22;
  return size > at && ParseIconImage(data + at, size - at, out);
}

// The system cursors and icons, drawn once: an arrow for cursors, a bar for
// the I-beam; the message icons' pictures, and a filled circle for the other
// icons. Monochrome, as the classic ones, but for the message icons.
TIconObj* SystemIcon(uintptr_t v) {
  static std::map<uintptr_t, std::unique_ptr<TIconObj>> made;
  // Icons are recognised by the extra bit: IDI_APPLICATION, 0x7F00, arrives as 0xFF00, while
  // IDC_ARROW arrives as plain 0x7F00.
  const bool icon = v >= (IDI_APPLICATION | SystemIconBit) && v <= (IDI_SHIELD | SystemIconBit);
  const uintptr_t id = v;
  // Cursor numbers come in two groups; those between IDC_UPARROW and IDC_SIZENWSE are refused.
  const bool cursor = !icon && v >= IDC_ARROW && v <= IDC_HELP && (v <= IDC_UPARROW || v >= IDC_SIZENWSE);
  if (!cursor && !icon) return nullptr;
  auto it = made.find(id);
  // Entries are not removed from the map, so the pointers given out stay valid for the whole run.
  if (it != made.end()) return it->second.get();
  auto o = std::make_unique<TIconObj>();
  o->IsIcon = icon;
  // Every caller gets this same object, so DestroyIcon must leave it alone.
  o->Shared = true;
  TIconPixels& p = o->Px;
  p.Width = p.Height = 32;
  p.Color.assign(32 * 32, 0);
  // All pixels start transparent; put makes a pixel opaque and colours it black or white.
  p.Mask.assign(32 * 32, 1);
  auto put = [&](int x, int y, bool white) {
    p.Mask[size_t(y) * 32 + size_t(x)] = 0;
    p.Color[size_t(y) * 32 + size_t(x)] = white ? White : 0;
  };
  if (cursor && id == IDC_IBEAM) {
    // A stem in column 15 from row 8 to 23, with bars from column 12 to 18 at both ends; the hot
    // spot lies on the stem.
    for (int y = 8; y < 24; ++y) put(15, y, false);
    for (int x = 12; x < 19; ++x) put(x, 8, false), put(x, 23, false);
    o->HotX = 15, o->HotY = 16;
  } else if (cursor) {
    // A plain arrow with its tip at the hot spot.
    for (int y = 0; y < 17; ++y)
      for (int x = 0; x <= y && x < 12; ++x) put(x, y, !(x == 0 || x == y || y == 16 || x == 11));
  } else if (MessageIconPixels(id & ~SystemIconBit, p)) {
  } else {
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) {
        // Doubled coordinates put the centre between pixels 15 and 16: x = 0 gives -31 and x = 31
        // gives 31. The disc thus has a radius of 15 pixels, white within 13 and black in the ring
        // around that.
        const int dx = 2 * x - 31, dy = 2 * y - 31;
        if (dx * dx + dy * dy <= 30 * 30) put(x, y, dx * dx + dy * dy < 26 * 26);
      }
  }
  TIconObj* raw = o.get();
  made[id] = std::move(o);
  return raw;
}

// Builds a bitmap of any depth from 32-bit pixels, leaving the conversion to SetDIBits; for 1 bit,
// white becomes 1 and black 0. The bitmap belongs to the caller; null means that it could not be
// created.
HBITMAP MakeBitmap(int w, int h, int bpp, const std::vector<uint32_t>& pixels) {
  HBITMAP b = CreateBitmap(w, h, 1, UINT(bpp), nullptr);
  if (!b) return nullptr;
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bi.bmiHeader.biWidth = w;
  // A negative height says that the rows run from the top down, as the pixel vectors here do.
  bi.bmiHeader.biHeight = -h;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  SetDIBits(nullptr, b, 0, UINT(h), pixels.data(), &bi, DIB_RGB_COLORS);
  return b;
}

// Nearest-neighbour resize of an icon's pictures.
TIconPixels Resized(const TIconPixels& s, int w, int h) {
  if (w == s.Width && h == s.Height) return s;
  TIconPixels d;
  d.Width = w, d.Height = h, d.Alpha = s.Alpha;
  d.Color.resize(size_t(w) * size_t(h));
  d.Mask.resize(size_t(w) * size_t(h));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Each target pixel takes the source pixel at the same proportion, rounded down: going from
      // 32 to 16 columns, x = 5 reads column 10. Rounding down keeps the index inside the source,
      // and colour and mask use the same one so that they stay aligned.
      const size_t si = size_t(int64_t(y) * s.Height / h) * size_t(s.Width) + size_t(int64_t(x) * s.Width / w);
      d.Color[size_t(y) * size_t(w) + size_t(x)] = s.Color[si];
      d.Mask[size_t(y) * size_t(w) + size_t(x)] = s.Mask[si];
    }
  return d;
}

// Put together byte by byte, so the data needs no alignment and the host's byte order does not
// matter.
uint32_t Le32(const BYTE* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
uint16_t Le16(const BYTE* p) { return uint16_t(p[0] | (p[1] << 8)); }

// One image of an icon file: a DIB (XOR colours then the AND mask, height
// doubled) or PNG data.
bool ParseIconImage(const BYTE* data, size_t size, TIconPixels& out) {
  if (size >= 8 && std::memcmp(data, "\x89PNG", 4) == 0) {
    if (size < 24 || Le32(data + 16) > 0x01000000 || Le32(data + 20) > 0x01000000) return false;
    const uint32_t w = (uint32_t(data[16]) << 24) | (uint32_t(data[17]) << 16) | (uint32_t(data[18]) << 8) | data[19];
    const uint32_t h = (uint32_t(data[20]) << 24) | (uint32_t(data[21]) << 16) | (uint32_t(data[22]) << 8) | data[23];
    if (w == 0 || h == 0 || w > 1024 || h > 1024) return false;
    auto s = DecodePngToSurface(data, size);
    if (!s) return false;
    out.Width = s->Width(), out.Height = s->Height(), out.Alpha = true;
    out.Color.resize(size_t(out.Width) * size_t(out.Height));
    out.Mask.resize(out.Color.size());
    for (int y = 0; y < out.Height; ++y)
      for (int x = 0; x < out.Width; ++x) {
        const uint32_t p = s->Pixel(x, y);
        out.Color[size_t(y) * size_t(out.Width) + size_t(x)] = p;
        // Fully transparent pixels are also marked in the mask, so that drawing the mask alone
        // still shows the shape.
        out.Mask[size_t(y) * size_t(out.Width) + size_t(x)] = (p >> 24) == 0;
      }
    return true;
  }
  if (size < sizeof(BITMAPINFOHEADER)) return false;
  BITMAPINFOHEADER h{};
  qvGdi::ReadInfoHeader(data, false, h);
  h.biSize = Le32(data);  // the colours follow the header as stored
  // The stored height covers both the colours and the mask: a 32 x 32 image says 64. Top-down
  // images, with a negative height, are refused by the check on ht below.
  const int w = h.biWidth, ht = h.biHeight / 2;
  if (h.biSize < 40 || h.biSize > size || w < 1 || w > 1024 || ht < 1 || ht > 1024 || h.biCompression != BI_RGB)
    return false;
  const int bpp = h.biBitCount;
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32) return false;
  // A count of 0 stands for the full palette of that depth, so 4 bits per pixel give 16 colours.
  // Depths above 8 are read without a table.
  const uint64_t colors = bpp <= 8 ? (h.biClrUsed ? h.biClrUsed : (1u << bpp)) : 0;
  if (colors > 256) return false;
  const uint64_t xorStride = uint64_t(qvGdi::DibStride(w, bpp)), andStride = uint64_t(qvGdi::DibStride(w, 1));
  // The parts lie one after the other. For 32 x 32 at 4 bits with a 40-byte header, the colours
  // start at 40, the XOR rows at 104 and the AND rows at 616, and the image ends at 744. The sums
  // are 64-bit so that sizes taken from the file cannot wrap.
  const uint64_t colorsAt = h.biSize, xorAt = colorsAt + colors * 4, andAt = xorAt + xorStride * uint64_t(ht);
  // Some writers leave out the AND mask of 32-bit images.
  const bool hasAnd = andAt + andStride * uint64_t(ht) <= size;
  // Without a mask, shallower images would have nothing to tell transparent pixels by; 32-bit ones
  // can use their alpha.
  if (xorAt + xorStride * uint64_t(ht) > size || (!hasAnd && bpp != 32)) return false;
  std::vector<RGBQUAD> table(static_cast<size_t>(colors));
  if (colors) std::memcpy(table.data(), data + colorsAt, size_t(colors) * 4);
  BITMAPINFOHEADER xh = h;
  // The decoder gets the real height, or it would count the mask rows as part of the picture.
  xh.biHeight = ht;
  TGdiSurface surface(w, ht);
  qvGdi::DecodeDibRows(xh, table.data(), Integer(colors), nullptr, data + xorAt, surface, 0, ht);
  out.Width = w, out.Height = ht;
  out.Color.resize(size_t(w) * size_t(ht));
  out.Mask.assign(out.Color.size(), 0);
  bool alpha = false;
  for (int y = 0; y < ht; ++y)
    for (int x = 0; x < w; ++x) {
      const uint32_t p = surface.Pixel(x, y);
      out.Color[size_t(y) * size_t(w) + size_t(x)] = bpp == 32 ? p : (p & White);
      // A single non-zero alpha byte makes the image an alpha one. When all are 0 the fourth byte
      // is taken as unused, since the icon would otherwise be invisible, and the mask alone
      // decides.
      if (bpp == 32 && (p >> 24)) alpha = true;
    }
  out.Alpha = alpha;
  for (int y = 0; y < ht && hasAnd; ++y) {
    // Mask rows are stored bottom row first, so y = 0 reads the last one. The leftmost pixel is
    // the high bit: x = 10 is bit 5 of byte 1.
    const BYTE* row = data + andAt + andStride * uint64_t(ht - 1 - y);
    for (int x = 0; x < w; ++x) out.Mask[size_t(y) * size_t(w) + size_t(x)] = (row[x / 8] >> (7 - x % 8)) & 1;
  }
  if (alpha)
    for (size_t i = 0; i < out.Color.size(); ++i) out.Mask[i] = out.Mask[i] || (out.Color[i] >> 24) == 0;
  return true;
}

// Fetches the raw bytes of a named file or of a module's resource. A numeric name cannot be a
// file. Without an instance the program's own module is searched, and false means that nothing was
// found or opened.
bool ReadBytes(HINSTANCE instance, LPCWSTR name, const String& type, bool fromFile, std::vector<BYTE>& out) {
  if (fromFile) {
    if (!name || IS_INTRESOURCE(name)) return false;
    std::ifstream in(StringToFileName(String(name)), std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
  }
  const HMODULE module = instance ? instance : HInstance;
  const TResourceEntry* e = IS_INTRESOURCE(name)
                                ? FindResource(module, Integer(reinterpret_cast<uintptr_t>(name)), type)
                                : FindResource(module, String(name), type);
  if (!e) return false;
  out.assign(e->Data, e->End);
  return true;
}

// An icon from a whole .ico or .cur file: the image nearest in size.
HICON IconFromFile(const std::vector<BYTE>& f, bool cursor, int cx, int cy) {
  return IconFromFileBytes(f.data(), f.size(), cursor, cx, cy);
}

}  // namespace

HICON IconFromFileBytes(const BYTE* data, size_t size, bool cursor, int cx, int cy) {
  const std::vector<BYTE> f(data, data + size);
  // The header is a 0 word, a type (1 for icons, 2 for cursors) and the image count. Either type
  // is accepted whatever cursor says; that argument decides what the result becomes.
  if (f.size() < 6 || Le16(f.data()) != 0 || (Le16(f.data() + 2) != 1 && Le16(f.data() + 2) != 2)) return nullptr;
  const size_t count = Le16(f.data() + 4);
  if (count == 0 || 6 + count * 16 > f.size()) return nullptr;
  // An index of count means no usable image has been found yet.
  size_t best = count;
  int64_t bestScore = 0;
  for (size_t i = 0; i < count; ++i) {
    const BYTE* e = f.data() + 6 + i * 16;
    // The size bytes cannot hold 256, so the format writes it as 0.
    const int w = e[0] ? e[0] : 256, h = e[1] ? e[1] : 256;
    const uint32_t bytes = Le32(e + 8), at = Le32(e + 12);
    // An entry pointing outside the file is passed over, and the others can still be used. The sum
    // is made in 64 bits so that it cannot wrap.
    if (uint64_t(at) + bytes > f.size() || bytes == 0) continue;
    // The score is the distance in width plus that in height, and a requested size of 0 leaves its
    // direction out. For 32 x 32, images of 16 x 16 and 48 x 48 both score 32, and the earlier one
    // is kept. With both sizes 0 the first usable image wins.
    const int64_t score = (cx ? std::abs(w - cx) : 0) + (cy ? std::abs(h - cy) : 0) * 1;
    if (best == count || score < bestScore) best = i, bestScore = score;
  }
  if (best == count) return nullptr;
  const BYTE* e = f.data() + 6 + best * 16;
  const uint32_t bytes = Le32(e + 8), at = Le32(e + 12);
  TIconPixels px;
  if (!ParseIconImage(f.data() + at, bytes, px)) return nullptr;
  auto o = std::make_unique<TIconObj>();
  o->IsIcon = !cursor;
  // In a cursor file these two words of the entry are the hot spot; icon files use them for other
  // values, so they are read for cursors alone.
  if (cursor) o->HotX = Le16(e + 4), o->HotY = Le16(e + 6);
  o->Px = (cx || cy) ? Resized(px, cx ? cx : px.Width, cy ? cy : px.Height) : std::move(px);
  if (cursor && (cx || cy)) {
    const int fileW = e[0] ? e[0] : 256, fileH = e[1] ? e[1] : 256;
    // The hot spot moves with the picture: 16 in a 32-wide image becomes 24 when it is stretched
    // to 48.
    o->HotX = o->HotX * o->Px.Width / fileW;
    o->HotY = o->HotY * o->Px.Height / fileH;
  }
  return AddIcon(std::move(o));
}

bool GetIconPixels(HICON icon, TIconPixels& out) {
  TIconObj* o = Find(icon);
  if (!o) return false;
  out = o->Px;
  return true;
}

bool ReadBitmapPixels(HBITMAP bitmap, int& width, int& height, std::vector<uint32_t>& pixels) {
  BITMAP bm{};
  if (!bitmap || GetObjectW(bitmap, sizeof bm, &bm) != sizeof bm || bm.bmWidth <= 0 || bm.bmHeight <= 0) return false;
  width = bm.bmWidth, height = bm.bmHeight;
  pixels.assign(size_t(width) * size_t(height), 0);
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bi.bmiHeader.biWidth = width;
  bi.bmiHeader.biHeight = -height;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  // Success means every row was read; after a partial read the outputs are already changed and
  // must not be used.
  return GetDIBits(nullptr, bitmap, 0, UINT(height), pixels.data(), &bi, DIB_RGB_COLORS) == height;
}

// Lets change edit a w x h block of 32-bit pixels, top row first, and then puts the block on dc at
// (x, y). The pixels start as what dc shows there, or as background when a brush is given, which
// then replaces the old contents behind transparent parts. Working on a copy and blitting once
// means that no half-drawn state appears on dc. arg is handed to change as it is.
void ComposeOnDCImpl(HDC dc, int x, int y, int w, int h, void (*change)(std::vector<uint32_t>&, void*), void* arg,
                     HBRUSH background) {
  if (w <= 0 || h <= 0) return;
  HDC mem = CreateCompatibleDC(nullptr);
  HBITMAP bmp = CreateBitmap(w, h, 1, 32, nullptr);
  HGDIOBJ old = SelectObject(mem, bmp);
  if (background) {
    RECT r{0, 0, w, h};
    FillRect(mem, &r, background);
  } else {
    BitBlt(mem, 0, 0, w, h, dc, x, y, SRCCOPY);
  }
  std::vector<uint32_t> px(size_t(w) * size_t(h));
  GetBitmapBits(bmp, LONG(px.size() * 4), px.data());
  change(px, arg);
  SetBitmapBits(bmp, DWORD(px.size() * 4), px.data());
  BitBlt(dc, x, y, w, h, mem, 0, 0, SRCCOPY);
  // The bitmap has to leave the DC before it is deleted, since a selected bitmap cannot be.
  SelectObject(mem, old);
  DeleteObject(bmp);
  DeleteDC(mem);
}

void* CopyIconImage(void* image, UINT type, int cx, int cy, UINT flags) {
  HICON h = static_cast<HICON>(image);
  TIconObj* o = Find(h);
  if (!o || cx < 0 || cy < 0) return nullptr;
  const int w = cx ? cx : o->Px.Width, ht = cy ? cy : o->Px.Height;
  // The original comes back as it is when the size already fits. This stands before the delete
  // flag is looked at, so the returned handle stays alive.
  if ((flags & LR_COPYRETURNORG) && w == o->Px.Width && ht == o->Px.Height) return image;
  auto c = std::make_unique<TIconObj>(*o);
  // The copy is the caller's own, even when made from a system or shared icon, and DestroyIcon
  // really removes it.
  c->Shared = false;
  c->IsIcon = type == IMAGE_ICON;
  c->Px = Resized(o->Px, w, ht);
  c->HotX = o->HotX * w / std::max(1, o->Px.Width);
  c->HotY = o->HotY * ht / std::max(1, o->Px.Height);
  HICON copy = AddIcon(std::move(c));
  // Done last, because o points into the original until the copy is finished. A shared original
  // survives this.
  if (flags & LR_COPYDELETEORG) DestroyIcon(h);
  return copy;
}

}  // namespace qvImage

using namespace qvImage;

// Makes an icon or cursor from a mask bitmap and an optional colour bitmap. Both are only read, so
// the caller still owns them and has to delete them.
HICON CreateIconIndirect(const ICONINFO* info) {
  if (!info || !info->hbmMask) return nullptr;
  int mw, mh;
  std::vector<uint32_t> mask;
  if (!ReadBitmapPixels(info->hbmMask, mw, mh, mask)) return nullptr;
  auto o = std::make_unique<TIconObj>();
  o->IsIcon = info->fIcon != 0;
  o->HotX = int(info->xHotspot), o->HotY = int(info->yHotspot);
  TIconPixels& p = o->Px;
  if (info->hbmColor) {
    int cw, ch;
    std::vector<uint32_t> color;
    if (!ReadBitmapPixels(info->hbmColor, cw, ch, color)) return nullptr;
    p.Width = cw, p.Height = ch;
    p.Color = color;
    // The pixels were read as 32-bit whatever the bitmap's depth, so the real depth is asked for
    // here: the fourth byte can be alpha only in a 32-bit bitmap.
    BITMAP bm{};
    GetObjectW(info->hbmColor, sizeof bm, &bm);
    if (bm.bmBitsPixel == 32)
      for (uint32_t c : color)
        if (c >> 24) {
          p.Alpha = true;
          break;
        }
    // Starting from 0 makes pixels that a smaller mask does not reach opaque.
    p.Mask.assign(color.size(), 0);
    for (int y = 0; y < ch && y < mh; ++y)
      for (int x = 0; x < cw && x < mw; ++x)
        p.Mask[size_t(y) * size_t(cw) + size_t(x)] = (mask[size_t(y) * size_t(mw) + size_t(x)] & White) != 0;
    if (p.Alpha)
      for (size_t i = 0; i < p.Color.size(); ++i) p.Mask[i] = p.Mask[i] || (p.Color[i] >> 24) == 0;
  } else {
    // Monochrome: AND half above the XOR half.
    if (mh < 2) return nullptr;
    // A 32 x 64 mask gives a 32 x 32 picture: entries 0 to 1023 are the AND half, and the XOR
    // colour of pixel i is at i + 1024.
    p.Width = mw, p.Height = mh / 2;
    p.Color.resize(size_t(mw) * size_t(p.Height));
    p.Mask.resize(p.Color.size());
    for (size_t i = 0; i < p.Color.size(); ++i) {
      p.Mask[i] = (mask[i] & White) != 0;
      p.Color[i] = mask[i + p.Color.size()] & White;
    }
  }
  return AddIcon(std::move(o));
}

HICON CreateIconFromResourceEx(const BYTE* bits, DWORD size, BOOL icon, DWORD, int cx, int cy, UINT) {
  if (!bits) return nullptr;
  int hotX = 0, hotY = 0;
  if (!icon) {
    if (size < 4) return nullptr;
    // A cursor resource begins with its hot spot, two 16-bit words, and the image follows. An icon
    // resource is the image from its first byte.
    hotX = Le16(bits), hotY = Le16(bits + 2);
    bits += 4, size -= 4;
  }
  TIconPixels px;
  if (!ParseIconImage(bits, size, px)) return nullptr;
  auto o = std::make_unique<TIconObj>();
  o->IsIcon = icon != 0;
  o->HotX = hotX, o->HotY = hotY;
  o->Px = (cx > 0 || cy > 0) ? Resized(px, cx > 0 ? cx : px.Width, cy > 0 ? cy : px.Height) : std::move(px);
  return AddIcon(std::move(o));
}

BOOL GetIconInfo(HICON icon, ICONINFO* info) {
  TIconObj* o = Find(icon);
  if (!o || !info) return FALSE;
  const TIconPixels& p = o->Px;
  info->fIcon = o->IsIcon;
  // Icons report their centre, whatever hot spot was stored; cursors report their own.
  info->xHotspot = o->IsIcon ? DWORD(p.Width / 2) : DWORD(o->HotX);
  info->yHotspot = o->IsIcon ? DWORD(p.Height / 2) : DWORD(o->HotY);
  // A cursor in pure black and white without alpha is returned in the monochrome form, with no
  // colour bitmap. Icons always get one.
  const bool mono = !p.Alpha &&
                    std::all_of(p.Color.begin(), p.Color.end(), [](uint32_t c) { return c == 0 || c == White; }) &&
                    !o->IsIcon;
  // In the monochrome form the mask bitmap holds the AND half with the XOR half below it, so a 32
  // x 32 cursor yields 32 x 64. CreateIconIndirect reads the same layout back.
  std::vector<uint32_t> mask(p.Mask.size() * (mono ? 2 : 1));
  for (size_t i = 0; i < p.Mask.size(); ++i) {
    mask[i] = p.Mask[i] ? White : 0;
    if (mono) mask[i + p.Mask.size()] = p.Color[i];
  }
  // Both bitmaps are new with each call, and the caller has to delete them.
  info->hbmMask = MakeBitmap(p.Width, mono ? p.Height * 2 : p.Height, 1, mask);
  info->hbmColor = mono ? nullptr : MakeBitmap(p.Width, p.Height, 32, p.Color);
  return TRUE;
}

HICON CopyIcon(HICON icon) {
  TIconObj* o = Find(icon);
  if (!o) return nullptr;
  auto c = std::make_unique<TIconObj>(*o);
  c->Shared = false;
  return AddIcon(std::move(c));
}

BOOL DestroyIcon(HICON icon) {
  const uintptr_t v = reinterpret_cast<uintptr_t>(icon);
  TIconObj* o = Find(icon);
  if (!o) return FALSE;
  // Reports success but keeps the object, since other holders of the same handle still use it.
  if (o->Shared) return TRUE;
  Table().Remove(v);
  return TRUE;
}
BOOL DestroyCursor(HCURSOR cursor) { return DestroyIcon(cursor); }

BOOL DrawIconEx(HDC dc, int x, int y, HICON icon, int cx, int cy, UINT, HBRUSH flickerFreeBrush, UINT flags) {
  TIconObj* o = Find(icon);
  if (!o || !qvGdi::DCSurface(dc)) return FALSE;
  // Flags that name neither the mask nor the image are taken as asking for both.
  if ((flags & DI_NORMAL) == 0) flags |= DI_NORMAL;
  const TIconPixels& p = o->Px;
  // A size of 0 means the system's icon or cursor size with DI_DEFAULTSIZE, and the picture's own
  // size without it.
  if (cx == 0) cx = (flags & DI_DEFAULTSIZE) ? GetSystemMetrics(o->IsIcon ? SM_CXICON : SM_CXCURSOR) : p.Width;
  if (cy == 0) cy = (flags & DI_DEFAULTSIZE) ? GetSystemMetrics(o->IsIcon ? SM_CYICON : SM_CYCURSOR) : p.Height;
  if (cx <= 0 || cy <= 0) return FALSE;
  // The callback is a plain function pointer, whose lambda can capture nothing, so the values it
  // needs travel in this struct. It lives on the stack, which is enough because the callback runs
  // before ComposeOnDCImpl returns.
  struct TArgs {
    const TIconPixels* P;
    int W, H;
    UINT Flags;
  } args{&p, cx, cy, flags};
  ComposeOnDCImpl(
      dc, x, y, cx, cy,
      [](std::vector<uint32_t>& px, void* a) {
        const TArgs& g = *static_cast<TArgs*>(a);
        const TIconPixels& p = *g.P;
        for (int j = 0; j < g.H; ++j)
          for (int i = 0; i < g.W; ++i) {
            // Scales while drawing, with the same rounding as Resized, so no stretched copy is
            // made.
            const size_t si =
                size_t(int64_t(j) * p.Height / g.H) * size_t(p.Width) + size_t(int64_t(i) * p.Width / g.W);
            uint32_t& d = px[size_t(j) * size_t(g.W) + size_t(i)];
            const uint32_t c = p.Color[si];
            const bool transparent = p.Mask[si] != 0;
            if (p.Alpha && (g.Flags & DI_NORMAL) == DI_NORMAL) {
              // Straight alpha over the destination.
              const uint32_t a = c >> 24;
              uint32_t r = 0;
              for (int sh = 0; sh < 24; sh += 8) {
                const uint32_t s = (c >> sh) & 0xFF, t = (d >> sh) & 0xFF;
                // Adding 127 rounds to the nearest value: source 200 over 100 at alpha 128 gives
                // 38427 / 255 = 150.
                r |= ((s * a + t * (255 - a) + 127) / 255) << sh;
              }
              const uint32_t da = d >> 24;
              // The destination's alpha is combined as well; over a pixel with alpha 0 the result
              // is just the source's alpha.
              d = r | ((a + (da * (255 - a) + 127) / 255) << 24);
            } else if ((g.Flags & DI_NORMAL) == DI_NORMAL) {
              // The classic AND, then XOR. An opaque pixel loses its old colour and takes the
              // icon's, and the destination's alpha byte stays. A transparent black pixel changes
              // nothing, and a transparent white one inverts: 0x00112233 becomes 0x00EEDDCC.
              d = (transparent ? d : d & 0xFF000000u) ^ (c & White);
            } else if (g.Flags & DI_MASK) {
              // With the mask alone, transparent pixels come out white and opaque ones black.
              d = transparent ? White : 0;
            } else {
              d = c & White;
            }
          }
      },
      &args, flickerFreeBrush);
  return TRUE;
}

BOOL DrawIcon(HDC dc, int x, int y, HICON icon) {
  return DrawIconEx(dc, x, y, icon, 0, 0, 0, nullptr, DI_NORMAL | DI_DEFAULTSIZE);
}

HICON LoadIconW(HINSTANCE instance, LPCWSTR name) {
  if (!instance && IS_INTRESOURCE(name)) {
    const uintptr_t id = reinterpret_cast<uintptr_t>(name) | SystemIconBit;
    // The number itself serves as the handle, and Find turns it back into the object. Calling
    // SystemIcon here checks that the number is known.
    return SystemIcon(id) ? reinterpret_cast<HICON>(id) : nullptr;
  }
  return static_cast<HICON>(LoadImageW(instance, name, IMAGE_ICON, 0, 0, LR_DEFAULTSIZE | LR_SHARED));
}

void* LoadImageW(HINSTANCE instance, LPCWSTR name, UINT type, int cx, int cy, UINT flags) {
  if (!name || cx < 0 || cy < 0) return nullptr;
  const bool fromFile = (flags & LR_LOADFROMFILE) != 0;
  if (!instance && !fromFile && IS_INTRESOURCE(name) && type != IMAGE_BITMAP) {
    // The system's cursors and icons.
    const uintptr_t id = reinterpret_cast<uintptr_t>(name) | (type == IMAGE_ICON ? SystemIconBit : 0);
    return SystemIcon(id) ? reinterpret_cast<HICON>(id) : nullptr;
  }
  if (type == IMAGE_BITMAP) {
    // The bitmap loader is tried first; if it finds nothing, the resource's bytes are read
    // directly and parsed. A named resource does not get this second try.
    HBITMAP b = fromFile ? nullptr : LoadBitmapW(instance ? instance : HInstance, name);
    if (!b && (fromFile || IS_INTRESOURCE(name))) {
      std::vector<BYTE> bytes;
      if (!ReadBytes(instance, name, RT_BITMAP, fromFile, bytes)) return nullptr;
      std::string error;
      b = qvGdi::LoadBmp(bytes.data(), bytes.size(), error);
    }
    // The load flags apply wherever the bitmap came from.
    if (b && (flags & (LR_LOADTRANSPARENT | LR_LOADMAP3DCOLORS))) {
      int w, h;
      std::vector<uint32_t> px;
      if (ReadBitmapPixels(b, w, h, px)) {
        // The colour to replace is that of the top left pixel, as the rows were read from the top
        // down.
        const uint32_t key = px[0] & White;
        auto sys = [](int index) { return ColorToPixel(GetSysColor(index)); };
        // Loaded for 3-D colours as well, the transparent colour becomes the
        // face colour that the others are mapped to, not the window's.
        const uint32_t keyTo = sys((flags & LR_LOADMAP3DCOLORS) ? COLOR_3DFACE : COLOR_WINDOW);
        for (uint32_t& p : px) {
          const uint32_t c = p & White;
          if ((flags & LR_LOADTRANSPARENT) && c == key)
            p = keyTo;
          else if (flags & LR_LOADMAP3DCOLORS)
            p = c == 0x808080   ? sys(COLOR_BTNSHADOW)
                : c == 0xC0C0C0 ? sys(COLOR_BTNFACE)
                : c == 0xDFDFDF ? sys(COLOR_3DLIGHT)
                                : p;
        }
        BITMAPINFO bi{};
        bi.bmiHeader = {sizeof(BITMAPINFOHEADER), w, -h, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        SetDIBits(nullptr, b, 0, UINT(h), px.data(), &bi, DIB_RGB_COLORS);
      }
    }
    // The monochrome copy replaces b and the flag deletes the original, so one bitmap is left for
    // the caller to own.
    if (b && (flags & LR_MONOCHROME))
      b = static_cast<HBITMAP>(
          static_cast<HGDIOBJ>(CopyImage(b, IMAGE_BITMAP, 0, 0, LR_MONOCHROME | LR_COPYDELETEORG)));
    return b;
  }
  if (type != IMAGE_ICON && type != IMAGE_CURSOR) return nullptr;
  const bool cursor = type == IMAGE_CURSOR;
  // Filled in before the key is built, so a default size and the same size given outright share
  // one cache entry.
  if (flags & LR_DEFAULTSIZE) {
    if (!cx) cx = GetSystemMetrics(cursor ? SM_CXCURSOR : SM_CXICON);
    if (!cy) cy = GetSystemMetrics(cursor ? SM_CYCURSOR : SM_CYICON);
  }
  // Shared images are made once per module, name, type and size.
  using TKey = std::tuple<HMODULE, String, UINT, int, int>;
  static std::map<TKey, HICON> shared;
  // Numeric names become '#' and one character with that value, so names and numbers can share a
  // string key.
  const String key =
      IS_INTRESOURCE(name) ? String(u"#") + String(1, char16_t(reinterpret_cast<uintptr_t>(name))) : String(name);
  const TKey k{fromFile ? 0 : (instance ? instance : HInstance), key, type, cx, cy};
  if (flags & LR_SHARED) {
    auto it = shared.find(k);
    // A cached handle is used only while it still resolves; otherwise the image is loaded again
    // and its entry replaced.
    if (it != shared.end() && Find(it->second)) return it->second;
  }
  std::vector<BYTE> bytes;
  if (!ReadBytes(instance, name, cursor ? RT_CURSOR : RT_ICON, fromFile, bytes)) return nullptr;
  HICON h = IconFromFile(bytes, cursor, cx, cy);
  if (h && (flags & LR_SHARED)) {
    // Marked so that one caller's DestroyIcon does not take the icon from the others that were
    // given this handle.
    Find(h)->Shared = true;
    shared[k] = h;
  }
  return h;
}
