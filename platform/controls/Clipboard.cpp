// The clipboard API over the display's clipboard of MIME items, and the
// memory blocks that carry clipboard data.

#include <algorithm>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/Strings.h"
#include "core/Utf.h"
#include "platform/controls/CtlPrivate.h"
#include "platform/gdi/Bmp.h"
#include "platform/gdi/Objects.h"
#include "platform/gdi/PixelMemory.h"
#include "platform/gdi/Surface.h"
#include "platform/Driver.h"

namespace {

// A memory block: its bytes and how often it is locked.
struct TBlock {
  std::vector<uint8_t> Bytes;
  int Locks = 0;
};

// Kept for the whole run: blocks still out at exit stay reachable.
std::set<TBlock*>& Blocks() {
  static auto* blocks = new std::set<TBlock*>;
  return *blocks;
}

TBlock* BlockOf(HGLOBAL mem) {
  auto* b = static_cast<TBlock*>(mem);
  return Blocks().count(b) ? b : nullptr;
}

constexpr const char* kTextMime = "text/plain;charset=utf-8";
constexpr const char* kPlainMime = "text/plain";
constexpr const char* kPngMime = "image/png";

struct TClipboardState {
  bool Open = false;
  HWND OpenWindow = nullptr;
  HWND Owner = nullptr;
  bool Emptied = false;               // EmptyClipboard ran in this opening
  bool Unpublished = false;           // emptied, and nothing put since
  std::vector<TClipboardItem> Items;  // what this program put there since
  std::vector<std::pair<String, UINT>> Registered;
  std::vector<HGLOBAL> Handed;  // blocks answered by GetClipboardData
  std::vector<HBITMAP> HandedBitmaps;
  // The bitmap this program put there, kept while its PNG is the
  // clipboard's: answered as its own for CF_BITMAP (as the system answers
  // the one it was given) and read for CF_DIB, without decoding the PNG and
  // copying the result again.
  HBITMAP OwnBitmap = nullptr;
  bool OwnOpaque = false;  // alpha made 255, as the PNG (written without it) reads back
};

TClipboardState& C() {
  static auto* c = new TClipboardState;
  return *c;
}

// Answers from GetClipboardData stay valid until the clipboard is opened again.
void ForgetHanded() {
  for (HGLOBAL h : C().Handed) GlobalFree(h);
  C().Handed.clear();
  for (HBITMAP b : C().HandedBitmaps) DeleteObject(b);
  C().HandedBitmaps.clear();
}

void ForgetOwnPicture() {
  auto& c = C();
  if (c.OwnBitmap) DeleteObject(c.OwnBitmap);
  c.OwnBitmap = nullptr;
  c.OwnOpaque = false;
}

std::string MimeOf(UINT format) {
  switch (format) {
    case CF_TEXT:
    case CF_OEMTEXT:
    case CF_UNICODETEXT: return kTextMime;
    case CF_BITMAP:
    case CF_DIB:
    case CF_DIBV5: return kPngMime;
    default: break;
  }
  for (const auto& r : C().Registered)
    if (r.second == format) return "application/x-qv-" + StringToUTF8(r.first);
  return {};
}

bool Available(const std::string& mime) {
  if (C().Unpublished) return false;
  for (const auto& t : qvWm::Driver().ClipboardTypes())
    if (t == mime || (mime == kTextMime && t == kPlainMime)) return true;
  return false;
}

bool Read(const std::string& mime, std::vector<uint8_t>& bytes) {
  if (C().Unpublished) return false;
  if (qvWm::Driver().GetClipboard(mime, bytes)) return true;
  return mime == kTextMime && qvWm::Driver().GetClipboard(kPlainMime, bytes);
}

HGLOBAL BlockFrom(const void* data, size_t size) {
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, size);
  if (size) std::memcpy(static_cast<TBlock*>(h)->Bytes.data(), data, size);
  return h;
}

// Text of a block up to its terminator (or its end when it has none).
String UnicodeOfBlock(const TBlock& b) {
  const size_t n = b.Bytes.size() / 2;
  String s(n, u'\0');
  std::memcpy(s.data(), b.Bytes.data(), n * 2);
  const size_t z = s.find(u'\0');
  if (z != String::npos) s.resize(z);
  return s;
}

}  // namespace

namespace {
bool PngOfDib(const unsigned char* dib, size_t size, std::vector<uint8_t>& png) {
  qvGdi::TDibImage image;
  std::string error;
  if (!qvGdi::ReadBmp(dib, size, image, error, false)) return false;
  if (image.Pixels.empty()) {
    // The palette rows as they are, in a palette PNG: the same pixels, and
    // a fraction of the bytes to filter and compress.
    const BITMAPINFOHEADER& h = image.Header;
    const Int64 stride = qvGdi::DibStride(h.biWidth, h.biBitCount);
    std::vector<uint32_t> colors;
    for (const RGBQUAD& c : image.Colors)
      colors.push_back((uint32_t(c.rgbRed) << 16) | (uint32_t(c.rgbGreen) << 8) | c.rgbBlue);
    return EncodeIndexRowsToPngQuickly(
        image.Width(), image.Height(), h.biBitCount, colors,
        [&](Integer y) { return image.Bits.data() + (h.biHeight > 0 ? image.Height() - 1 - y : y) * stride; }, png);
  }
  // The decoded rows are encoded where they are.
  TGdiSurface s(image.Width(), image.Height(), image.Pixels.data(), image.Width() * 4);
  return EncodeSurfaceToPngQuickly(s, png);
}

// The colours (0x00RRGGBB) of a picture of at most 256, each with its
// index: a picture drawn with few colours travels as a palette PNG, a
// third of the bytes a pixel or less to filter and compress.
class TFewColours {
 public:
  // False once a 257th colour is found.
  bool Add(uint32_t rgb) {
    if (rgb == FLast) return true;
    FLast = rgb;
    if (Find(rgb) >= 0) return true;
    if (FColours.size() == 256) return false;
    size_t slot = Slot(rgb);
    while (FIndex[slot] >= 0) slot = (slot + 1) % kSlots;
    FKeys[slot] = rgb;
    FIndex[slot] = int(FColours.size());
    FColours.push_back(rgb);
    return true;
  }
  unsigned char Index(uint32_t rgb) {
    if (rgb != FLastFound) {
      FLastFound = rgb;
      FLastIndex = (unsigned char)Find(rgb);
    }
    return FLastIndex;
  }
  const std::vector<uint32_t>& Colours() const { return FColours; }

 private:
  static constexpr size_t kSlots = 1024;
  static size_t Slot(uint32_t rgb) { return (rgb * 2654435761u) >> 22; }
  int Find(uint32_t rgb) const {
    for (size_t slot = Slot(rgb); FIndex[slot] >= 0; slot = (slot + 1) % kSlots)
      if (FKeys[slot] == rgb) return FIndex[slot];
    return -1;
  }
  std::vector<uint32_t> FKeys = std::vector<uint32_t>(kSlots);
  std::vector<int> FIndex = std::vector<int>(kSlots, -1);
  std::vector<uint32_t> FColours;
  uint32_t FLast = 0xFFFFFFFFu, FLastFound = 0xFFFFFFFFu;  // no colour of 24 bits
  unsigned char FLastIndex = 0;
};

// Encoded from the bitmap's own pixels, not from a file of them read back;
// their alpha is left out either way.
bool PngOfBitmap(HBITMAP bitmap, std::vector<uint8_t>& png) {
  const auto b = qvGdi::FindBitmap(bitmap);
  if (!b || !b->Surface || b->Surface->Width() <= 0 || b->Surface->Height() <= 0) return false;
  b->LoadFromBits();
  const TGdiSurface& s = *b->Surface;
  TFewColours few;
  bool fits = true;
  // A row like the one above it brings no colour and packs the same: large
  // pictures of few colours repeat their rows.
  const size_t rowBytes = size_t(s.Width()) * 4;
  auto repeats = [&](Integer y) { return y > 0 && std::memcmp(s.Row(y), s.Row(y - 1), rowBytes) == 0; };
  for (Integer y = 0; fits && y < s.Height(); ++y) {
    if (repeats(y)) continue;
    const uint32_t* row = s.Row(y);
    for (Integer x = 0; fits && x < s.Width(); ++x) fits = few.Add(row[x] & 0xFFFFFF);
  }
  if (!fits) return EncodeSurfaceToPngQuickly(s, png);
  const size_t count = few.Colours().size();
  const Integer depth = count <= 2 ? 1 : count <= 16 ? 4 : 8;
  std::vector<unsigned char> line(size_t(qvGdi::DibStride(s.Width(), depth)));
  return EncodeIndexRowsToPngQuickly(
      s.Width(), s.Height(), depth, few.Colours(),
      [&](Integer y) {
        if (repeats(y)) return line.data();
        std::fill(line.begin(), line.end(), 0);
        const uint32_t* row = s.Row(y);
        for (Integer x = 0; x < s.Width(); ++x) {
          const Int64 bit = Int64(x) * depth;
          line[size_t(bit / 8)] |= (unsigned char)(few.Index(row[x] & 0xFFFFFF) << (8 - depth - bit % 8));
        }
        return line.data();
      },
      png);
}

// A 32-bit top-down DIB section of the PNG, decoded into its own rows.
HBITMAP BitmapOfPng(const std::vector<uint8_t>& png) {
  HBITMAP bmp = nullptr;
  const bool ok = DecodePngInto(png.data(), png.size(), [&](Integer w, Integer h) -> TGdiSurface* {
    if (w <= 0 || h <= 0) return nullptr;
    BITMAPINFO bi{};
    bi.bmiHeader = {sizeof(BITMAPINFOHEADER), w, -h, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    bmp = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    const auto b = bmp ? qvGdi::FindBitmap(bmp) : nullptr;
    return b ? b->Surface.get() : nullptr;
  });
  if (!ok && bmp) {
    DeleteObject(bmp);
    bmp = nullptr;
  }
  return bmp;
}

// A bare DIB (header and bits, no file header) of the picture, 32 bits a
// pixel, bottom row first, in a block for the caller: written from the
// rows, without a bitmap and a file between them.
HGLOBAL DibBlockOfRows(const TGdiSurface& rows) {
  const size_t rowBytes = size_t(rows.Width()) * 4;
  BITMAPINFOHEADER header{sizeof(BITMAPINFOHEADER), rows.Width(), rows.Height(), 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  header.biSizeImage = DWORD(rowBytes * size_t(rows.Height()));
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, sizeof header + header.biSizeImage);
  if (!h) return nullptr;
  uint8_t* dib = static_cast<TBlock*>(h)->Bytes.data();
  std::memcpy(dib, &header, sizeof header);
  for (Integer y = 0; y < rows.Height(); ++y)
    std::memcpy(dib + sizeof header + size_t(rows.Height() - 1 - y) * rowBytes, rows.Row(y), rowBytes);
  return h;
}

// The same DIB with the PNG decoded into the block's own rows.
HGLOBAL DibBlockOfPng(const std::vector<uint8_t>& png) {
  HGLOBAL h = nullptr;
  std::unique_ptr<TGdiSurface> rows;
  const bool ok = DecodePngInto(png.data(), png.size(), [&](Integer w, Integer hgt) -> TGdiSurface* {
    if (w <= 0 || hgt <= 0) return nullptr;
    const size_t rowBytes = size_t(w) * 4;
    BITMAPINFOHEADER header{sizeof(BITMAPINFOHEADER), w, hgt, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    header.biSizeImage = DWORD(rowBytes * size_t(hgt));
    h = GlobalAlloc(GMEM_MOVEABLE, sizeof header + header.biSizeImage);
    if (!h) return nullptr;
    uint8_t* dib = static_cast<TBlock*>(h)->Bytes.data();
    std::memcpy(dib, &header, sizeof header);
    // Bottom row first: the view starts at the last row and steps back.
    rows = std::make_unique<TGdiSurface>(w, hgt, dib + sizeof header + size_t(hgt - 1) * rowBytes, -Integer(rowBytes));
    return rows.get();
  });
  if (!ok && h) {
    GlobalFree(h);
    h = nullptr;
  }
  return h;
}

// Alpha made 255 in place, as the PNG (written without it) reads back.
void MakeOpaque(TGdiSurface& s) {
  for (Integer y = 0; y < s.Height(); ++y) {
    uint32_t* row = s.Row(y);
    for (Integer x = 0; x < s.Width(); ++x) row[x] |= 0xFF000000u;
  }
}

// The rows of the bitmap this program put there, as they read back from
// its PNG (opaque), while the clipboard's PNG is still that one; null
// otherwise (and for bitmaps of other depths, which read back from the PNG).
bool OwnPng(const std::vector<uint8_t>& png) {
  for (const auto& i : C().Items)
    if (i.MimeType == kPngMime) return i.Bytes == png;
  return false;
}

const TGdiSurface* OwnRows(const std::vector<uint8_t>& png) {
  auto& c = C();
  if (!c.OwnBitmap || !OwnPng(png)) return nullptr;
  const auto b = qvGdi::FindBitmap(c.OwnBitmap);
  if (!b || !b->Surface || b->Converted() || b->BitsPixel != 32) return nullptr;
  b->LoadFromBits();
  if (!c.OwnOpaque) {
    TGdiSurface& s = *b->Surface;
    MakeOpaque(s);
    // The pixels are the bits here: nothing waits to be stored.
    Integer first = 0, end = 0;
    s.TakeWrittenRows(first, end);
    c.OwnOpaque = true;
  }
  return b->Surface.get();
}

// The clipboard's own bitmap, as the system answers the one it was given;
// for a picture this program put there in another form (a DIB), read from
// its PNG once and kept.
HBITMAP OwnBitmapFor(const std::vector<uint8_t>& png) {
  auto& c = C();
  if (!c.OwnBitmap && OwnPng(png)) {
    c.OwnBitmap = BitmapOfPng(png);
    c.OwnOpaque = true;  // as read from the PNG
  }
  return OwnRows(png) ? c.OwnBitmap : nullptr;
}

void Publish() {
  C().Unpublished = false;
  qvWm::Driver().SetClipboard(C().Items);
}

void Put(const std::string& mime, std::vector<uint8_t> bytes) {
  auto& items = C().Items;
  for (auto& i : items)
    if (i.MimeType == mime) {
      i.Bytes = std::move(bytes);
      Publish();
      return;
    }
  items.push_back({mime, std::move(bytes)});
  Publish();
}
}  // namespace

HGLOBAL GlobalAlloc(UINT flags, size_t bytes) {
  auto* b = new TBlock;
  // A picture handed over as a DIB is megabytes of rows.
  qvGdi::FreshFill(b->Bytes, bytes, 0);
  (void)flags;  // every block starts zeroed
  Blocks().insert(b);
  return b;
}

void* GlobalLock(HGLOBAL mem) {
  TBlock* b = BlockOf(mem);
  if (!b) return nullptr;
  ++b->Locks;
  // a block of no bytes still answers a distinct address
  return b->Bytes.empty() ? static_cast<void*>(b) : b->Bytes.data();
}

BOOL GlobalUnlock(HGLOBAL mem) {
  TBlock* b = BlockOf(mem);
  if (!b || b->Locks == 0) return FALSE;
  return --b->Locks > 0;
}

size_t GlobalSize(HGLOBAL mem) {
  TBlock* b = BlockOf(mem);
  return b ? b->Bytes.size() : 0;
}

HGLOBAL GlobalFree(HGLOBAL mem) {
  TBlock* b = BlockOf(mem);
  if (!b) return mem;
  Blocks().erase(b);
  delete b;
  return nullptr;
}

BOOL OpenClipboard(HWND owner) {
  auto& c = C();
  if (c.Open) return FALSE;
  c.Open = true;
  c.OpenWindow = owner;
  c.Emptied = false;
  ForgetHanded();
  return TRUE;
}

BOOL CloseClipboard() {
  auto& c = C();
  if (!c.Open) return FALSE;
  c.Open = false;
  c.OpenWindow = nullptr;
  // emptied and left so
  if (c.Unpublished) Publish();
  return TRUE;
}

BOOL EmptyClipboard() {
  auto& c = C();
  if (!c.Open) return FALSE;
  c.Emptied = true;
  c.Owner = c.OpenWindow;
  c.Items.clear();
  ForgetOwnPicture();
  // Given up only when the clipboard closes with nothing put: an emptying
  // that new contents follow would leave the clipboard to no one for a
  // moment, and another program would read nothing then.
  c.Unpublished = true;
  return TRUE;
}

void* SetClipboardData(UINT format, void* data) {
  auto& c = C();
  if (!c.Open || !c.Emptied) return nullptr;
  const std::string mime = MimeOf(format);
  if (mime.empty()) return nullptr;
  if (format == CF_BITMAP) {
    std::vector<uint8_t> png;
    if (!PngOfBitmap(static_cast<HBITMAP>(data), png)) return nullptr;
    Put(mime, std::move(png));
    // The clipboard owns the bitmap from here on (the one it answered may
    // come back).
    if (c.OwnBitmap != data) ForgetOwnPicture();
    c.OwnBitmap = static_cast<HBITMAP>(data);
    c.OwnOpaque = false;
    return data;
  }
  TBlock* b = BlockOf(data);
  if (!b) return nullptr;
  std::vector<uint8_t> bytes;
  if (format == CF_UNICODETEXT) {
    const std::string utf8 = StringToUTF8(UnicodeOfBlock(*b));
    bytes.assign(utf8.begin(), utf8.end());
  } else if (format == CF_TEXT || format == CF_OEMTEXT) {
    std::string ansi(b->Bytes.begin(), b->Bytes.end());
    const size_t z = ansi.find('\0');
    if (z != std::string::npos) ansi.resize(z);
    const std::string utf8 = StringToUTF8(AnsiToString(ansi));
    bytes.assign(utf8.begin(), utf8.end());
  } else if (format == CF_DIB || format == CF_DIBV5) {
    if (!PngOfDib(b->Bytes.data(), b->Bytes.size(), bytes)) return nullptr;
    ForgetOwnPicture();
  } else {
    bytes = b->Bytes;
  }
  Put(mime, std::move(bytes));
  GlobalFree(data);
  return data;
}

void* GetClipboardData(UINT format) {
  auto& c = C();
  if (!c.Open) return nullptr;
  const std::string mime = MimeOf(format);
  std::vector<uint8_t> bytes;
  if (mime.empty() || !Read(mime, bytes)) return nullptr;
  HGLOBAL h = nullptr;
  switch (format) {
    case CF_UNICODETEXT: {
      const String s = UTF8ToString(std::string(bytes.begin(), bytes.end()));
      h = BlockFrom(s.c_str(), (s.size() + 1) * 2);
      break;
    }
    case CF_TEXT:
    case CF_OEMTEXT: {
      const std::string ansi = StringToAnsi(UTF8ToString(std::string(bytes.begin(), bytes.end())));
      h = BlockFrom(ansi.c_str(), ansi.size() + 1);
      break;
    }
    case CF_BITMAP: {
      // The clipboard's own bitmap, as the system answers the one it was given.
      if (HBITMAP own = OwnBitmapFor(bytes)) return own;
      HBITMAP bmp = BitmapOfPng(bytes);
      if (bmp) c.HandedBitmaps.push_back(bmp);
      return bmp;
    }
    case CF_DIB:
    case CF_DIBV5:
      if (const TGdiSurface* own = OwnRows(bytes))
        h = DibBlockOfRows(*own);
      else
        h = DibBlockOfPng(bytes);
      if (!h) return nullptr;
      break;
    default: h = BlockFrom(bytes.data(), bytes.size()); break;
  }
  c.Handed.push_back(h);
  return h;
}

BOOL IsClipboardFormatAvailable(UINT format) {
  const std::string mime = MimeOf(format);
  return !mime.empty() && Available(mime);
}

UINT RegisterClipboardFormat(LPCWSTR name) {
  if (!name || !*name) return 0;
  auto& reg = C().Registered;
  for (const auto& r : reg)
    if (SameText(r.first, name)) return r.second;
  const UINT id = 0xC000 + UINT(reg.size());
  reg.push_back({name, id});
  return id;
}

int CountClipboardFormats() {
  int n = 0;
  for (UINT f : {CF_TEXT, CF_BITMAP, CF_DIB, CF_UNICODETEXT})
    if (IsClipboardFormatAvailable(f)) ++n;
  for (const auto& r : C().Registered)
    if (IsClipboardFormatAvailable(r.second)) ++n;
  return n;
}

HWND GetClipboardOwner() { return IsWindow(C().Owner) ? C().Owner : nullptr; }
HWND GetOpenClipboardWindow() { return C().Open ? C().OpenWindow : nullptr; }

namespace qvCtl {
bool ClipboardText(String& text) {
  std::vector<uint8_t> bytes;
  if (!Read(kTextMime, bytes)) return false;
  text = UTF8ToString(std::string(bytes.begin(), bytes.end()));
  return true;
}

void SetClipboardText(const String& text) {
  const std::string utf8 = StringToUTF8(text);
  C().Items.clear();
  ForgetOwnPicture();
  C().Items.push_back({kTextMime, std::vector<uint8_t>(utf8.begin(), utf8.end())});
  Publish();
}
}  // namespace qvCtl
