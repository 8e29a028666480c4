/*
 * Keeps GDI objects behind handles and implements the calls that create, describe and delete them.
 * Creators build a shared object and register it through AddObject; the Find functions turn a
 * handle back into that object, and DeleteObject ends its registration. One locked table serves
 * all these objects, and a generation in each handle makes handles to removed objects fail. Stock
 * objects and system colour brushes live in the same table but carry a flag that keeps
 * DeleteObject from removing them.
 */
#include "platform/gdi/Objects.h"

#include <atomic>
#include <cstring>
#include <mutex>

#include "platform/gdi/DC.h"

namespace {

// Generation outlives Obj: it stays in the slot when the object goes, so the next occupant gets a
// different handle.
struct TSlot {
  std::shared_ptr<TGdiObject> Obj;
  uintptr_t Generation = 0;
};

// Lock guards both vectors. Free lists the indexes of empty slots.
struct TTable {
  std::mutex Lock;
  std::vector<TSlot> Slots;
  std::vector<size_t> Free;
};

TTable& Table() {
  static TTable* t = new TTable;  // outlives every static that frees handles
  return *t;
}

// Handle values: index + 1 above bit 12, a generation in bits 0..10. Bit 11
// marks device contexts, which have their own table.
uintptr_t Encode(size_t index, uintptr_t gen) { return (uintptr_t(index + 1) << 12) | (gen & 0x7FF); }

// Values below 0x1000, null among them, cannot come from Encode, because index 0 already yields
// 0x1000. Example: 0x3005 decodes to index 2, generation 5.
bool Decode(HGDIOBJ h, size_t& index, uintptr_t& gen) {
  const uintptr_t v = reinterpret_cast<uintptr_t>(h);
  if (v < 0x1000 || (v & 0x800)) return false;
  index = (v >> 12) - 1;
  gen = v & 0x7FF;
  return true;
}

const DWORD DefaultSysColors[31] = {0xC8C8C8, 0x000000, 0xD1B499, 0xDBCDBF, 0xF0F0F0, 0xFFFFFF, 0x646464, 0x000000,
                                    0x000000, 0x000000, 0xB4B4B4, 0xFCF7F4, 0xABABAB, 0xFF9933, 0xFFFFFF, 0xF0F0F0,
                                    0xA0A0A0, 0x6D6D6D, 0x000000, 0x544E43, 0xFFFFFF, 0x696969, 0xE3E3E3, 0x000000,
                                    0xE1FFFF, 0x000000, 0xCC6600, 0xEAD1B9, 0xF2E4D7, 0xFF9933, 0xF0F0F0};

DWORD SysColors[31];
bool SysColorsReady = false;

// Copies the defaults only once, so colours changed by SetSysColors are not overwritten by a later
// call.
void EnsureSysColors() {
  if (!SysColorsReady) {
    std::memcpy(SysColors, DefaultSysColors, sizeof(SysColors));
    SysColorsReady = true;
  }
}

}  // namespace

namespace qvGdi {

HGDIOBJ AddObject(std::shared_ptr<TGdiObject> obj) {
  TTable& t = Table();
  std::lock_guard<std::mutex> g(t.Lock);
  size_t index;
  if (!t.Free.empty()) {
    index = t.Free.back();
    t.Free.pop_back();
  } else {
    index = t.Slots.size();
    t.Slots.emplace_back();
  }
  // Taken only after the table has grown, since emplace_back may move the slots.
  TSlot& s = t.Slots[index];
  s.Obj = std::move(obj);
  return reinterpret_cast<HGDIOBJ>(Encode(index, s.Generation));
}

// Returns shared ownership, so the object stays valid for the caller even if its handle is removed
// meanwhile. A malformed or outdated handle gives null.
std::shared_ptr<TGdiObject> FindObject(HGDIOBJ handle) {
  size_t index;
  uintptr_t gen;
  if (!Decode(handle, index, gen)) return nullptr;
  TTable& t = Table();
  std::lock_guard<std::mutex> g(t.Lock);
  // The stored generation keeps counting past 11 bits while the handle carries only the low 11,
  // hence the mask.
  if (index >= t.Slots.size() || (t.Slots[index].Generation & 0x7FF) != gen) return nullptr;
  return t.Slots[index].Obj;
}

bool RemoveObject(HGDIOBJ handle) {
  size_t index;
  uintptr_t gen;
  if (!Decode(handle, index, gen)) return false;
  std::shared_ptr<TGdiObject> dying;  // released outside the lock
  TTable& t = Table();
  // Declared after dying and therefore destroyed before it: the lock is already released when the
  // object's destructor runs.
  std::lock_guard<std::mutex> g(t.Lock);
  // The check for an empty slot keeps an index from entering Free twice, which would let two
  // objects claim one slot.
  if (index >= t.Slots.size() || !t.Slots[index].Obj || (t.Slots[index].Generation & 0x7FF) != gen) return false;
  dying = std::move(t.Slots[index].Obj);
  // Makes remaining copies of the handle stale before the slot is reused: after 0x1000 is removed,
  // the same slot next yields 0x1001.
  ++t.Slots[index].Generation;
  t.Free.push_back(index);
  return true;
}

// The dynamic cast makes a handle to another kind of object give null, just like an unknown one.
std::shared_ptr<TGdiPen> FindPen(HGDIOBJ handle) { return std::dynamic_pointer_cast<TGdiPen>(FindObject(handle)); }
std::shared_ptr<TGdiBrush> FindBrush(HGDIOBJ handle) {
  return std::dynamic_pointer_cast<TGdiBrush>(FindObject(handle));
}
std::shared_ptr<TGdiBitmap> FindBitmap(HGDIOBJ handle) {
  return std::dynamic_pointer_cast<TGdiBitmap>(FindObject(handle));
}
// Gives a plain pointer without ownership, so it is good only as long as the region stays
// registered or is owned elsewhere.
TGdiRgn* FindRgn(HGDIOBJ handle) { return dynamic_cast<TGdiRgn*>(FindObject(handle).get()); }

HRGN NewRegion(const TGdiRegion& region) {
  auto r = std::make_shared<TGdiRgn>();
  r->Type = OBJ_REGION;
  r->Region = region;
  return static_cast<HRGN>(AddObject(r));
}

// The result has no handle yet. Callers can finish setting it up before AddBitmap or AddStock
// publishes it.
std::shared_ptr<TGdiBitmap> NewBitmapObject(Integer width, Integer height, Integer bitsPixel) {
  auto b = std::make_shared<TGdiBitmap>();
  b->Type = OBJ_BITMAP;
  b->BitsPixel = bitsPixel;
  b->Surface = std::make_shared<TGdiSurface>(width, height);
  return b;
}

namespace {
std::atomic<uint64_t> CreatedBitmaps{0};
}  // namespace

// Counts registrations and never goes down on deletion. The stock bitmap is registered through
// AddStock and so is not counted.
HBITMAP AddBitmap(std::shared_ptr<TGdiBitmap> bitmap) {
  ++CreatedBitmaps;
  return static_cast<HBITMAP>(AddObject(std::move(bitmap)));
}

uint64_t BitmapsCreated() { return CreatedBitmaps.load(); }

int RegionKind(const TGdiRegion& region) {
  if (region.IsEmpty()) return NULLREGION;
  return region.IsRect() ? SIMPLEREGION : COMPLEXREGION;
}

// The squared distance to white is below that to black when 3 * 255 * 255 < 510 * sum, that is,
// when sum exceeds 382.5. Grey 0x808080 sums to 384 and turns white; 0x7F7F7F sums to 381 and
// turns black.
uint32_t MonoPixel(COLORREF color) {
  const int sum = GetRValue(color) + GetGValue(color) + GetBValue(color);
  // Nearer white than black: the sum of squared distances decides.
  return sum >= 383 ? 0xFFFFFF : 0;
}

}  // namespace qvGdi

using namespace qvGdi;

namespace {

// Geometric pens, and those with bits beyond the plain style such as end caps, count as extended
// pens. Widths below 1 become 1, so drawing code can rely on a positive width.
std::shared_ptr<TGdiPen> MakePen(UINT style, Integer width, COLORREF color) {
  auto p = std::make_shared<TGdiPen>();
  p->Type = (style & PS_TYPE_MASK) == PS_GEOMETRIC || (style & ~UINT(PS_STYLE_MASK)) ? OBJ_EXTPEN : OBJ_PEN;
  p->Style = style;
  p->Width = width < 1 ? 1 : width;
  p->Color = color & 0xFFFFFF;
  return p;
}

std::shared_ptr<TGdiBrush> MakeBrush(UINT style, COLORREF color, Integer hatch) {
  auto b = std::make_shared<TGdiBrush>();
  b->Type = OBJ_BRUSH;
  b->Style = style;
  b->Color = color & 0xFFFFFF;
  b->Hatch = hatch;
  return b;
}

// The stock fonts as the system describes them.
void StockFontLog(int index, LOGFONTW& lf) {
  // These defaults serve SYSTEM_FONT and DEVICE_DEFAULT_FONT, which have no case below.
  const char16_t* face = u"System";
  lf.lfHeight = 16;
  lf.lfWeight = 700;
  switch (index) {
    case OEM_FIXED_FONT:
      face = u"Terminal";
      lf.lfHeight = 12;
      lf.lfWeight = 400;
      lf.lfCharSet = 255;
      break;
    case ANSI_FIXED_FONT:
      face = u"Courier";
      lf.lfHeight = 13;
      lf.lfWeight = 400;
      break;
    case ANSI_VAR_FONT:
      face = u"MS Sans Serif";
      lf.lfHeight = 13;
      lf.lfWeight = 400;
      break;
    case SYSTEM_FIXED_FONT:
      face = u"Fixedsys";
      lf.lfHeight = 15;
      lf.lfWeight = 400;
      break;
    case DEFAULT_GUI_FONT:
      face = u"MS Shell Dlg";
      // A negative height asks for the character height; the positive ones are cell heights.
      lf.lfHeight = -11;
      lf.lfWeight = 400;
      lf.lfCharSet = 1;
      break;
  }
  if (index == OEM_FIXED_FONT || index == ANSI_FIXED_FONT || index == SYSTEM_FIXED_FONT)
    lf.lfPitchAndFamily = 0x31;  // fixed pitch, modern
  else
    lf.lfPitchAndFamily = 0x22;  // variable pitch, swiss
  // Stops one short of the array's end to leave room for the terminator.
  for (int k = 0; face[k] && k < LF_FACESIZE - 1; ++k) lf.lfFaceName[k] = face[k];
}

// The flag is set before the handle exists, so no caller can delete the object first.
HGDIOBJ AddStock(std::shared_ptr<TGdiObject> obj) {
  obj->Stock = true;
  return AddObject(std::move(obj));
}

// Objects is indexed by the stock constants, with the five greys at 0 to 4 in the order of
// WHITE_BRUSH to BLACK_BRUSH. Index 9 has no object and stays null. System brushes are filled in
// on demand.
struct TStock {
  HGDIOBJ Objects[20] = {};
  HGDIOBJ DefaultBitmap = nullptr;
  HBRUSH SysBrushes[31] = {};
  TStock() {
    const COLORREF grays[5] = {0xFFFFFF, 0xC0C0C0, 0x808080, 0x404040, 0};
    for (int i = 0; i < 5; ++i) Objects[i] = AddStock(MakeBrush(BS_SOLID, grays[i], 0));
    Objects[NULL_BRUSH] = AddStock(MakeBrush(BS_NULL, 0, 0));
    Objects[WHITE_PEN] = AddStock(MakePen(PS_SOLID, 1, 0xFFFFFF));
    Objects[BLACK_PEN] = AddStock(MakePen(PS_SOLID, 1, 0));
    Objects[NULL_PEN] = AddStock(MakePen(PS_NULL, 1, 0));
    for (int i : {OEM_FIXED_FONT, ANSI_FIXED_FONT, ANSI_VAR_FONT, SYSTEM_FONT, DEVICE_DEFAULT_FONT, SYSTEM_FIXED_FONT,
                  DEFAULT_GUI_FONT}) {
      auto f = std::make_shared<TGdiFontObj>();
      f->Type = OBJ_FONT;
      StockFontLog(i, f->Log);
      Objects[i] = AddStock(f);
    }
    auto pal = std::make_shared<TGdiPalette>();
    pal->Type = OBJ_PAL;
    Objects[DEFAULT_PALETTE] = AddStock(pal);
    auto dcb = MakeBrush(BS_SOLID, 0xFFFFFF, 0);
    // Makes BrushColor read the colour from the device context instead of the brush, so one shared
    // object can paint differently on each context.
    dcb->DCBrush = true;
    Objects[DC_BRUSH] = AddStock(dcb);
    auto dcp = MakePen(PS_SOLID, 1, 0);
    dcp->DCPen = true;
    Objects[DC_PEN] = AddStock(dcp);
    auto bmp = NewBitmapObject(1, 1, 1);
    bmp->Surface->SetPixel(0, 0, 0);
    DefaultBitmap = AddStock(bmp);
  }
};

// Built on first use and never destroyed, so stock handles stay valid while other statics are torn
// down.
TStock& Stock() {
  static TStock* s = new TStock;
  return *s;
}

}  // namespace

namespace qvGdi {
HGDIOBJ DefaultBitmapHandle() { return Stock().DefaultBitmap; }
}  // namespace qvGdi

HGDIOBJ GetStockObject(int index) {
  if (index < 0 || index >= 20) return nullptr;
  return Stock().Objects[index];
}

// An index out of range gives 0, which is also black, so the result alone does not reveal a bad
// index.
DWORD GetSysColor(int index) {
  EnsureSysColors();
  if (index < 0 || index >= 31) return 0;
  return SysColors[index];
}

// Creates each brush on first request and returns the same handle afterwards. The lock keeps two
// threads from creating a brush for the same index.
HBRUSH GetSysColorBrush(int index) {
  if (index < 0 || index >= 31 || index == 25) return nullptr;
  TStock& s = Stock();
  static std::mutex lock;
  std::lock_guard<std::mutex> g(lock);
  if (!s.SysBrushes[index])
    s.SysBrushes[index] = static_cast<HBRUSH>(AddStock(MakeBrush(BS_SOLID, GetSysColor(index), 0)));
  return s.SysBrushes[index];
}

// Indexes out of range are skipped while the others still apply, and the call succeeds. A brush
// not created yet needs no update, because it picks up the current colour on creation.
BOOL SetSysColors(int count, const int* indexes, const COLORREF* colors) {
  EnsureSysColors();
  if (count < 0 || (count > 0 && (!indexes || !colors))) return FALSE_;
  TStock& s = Stock();
  for (int i = 0; i < count; ++i) {
    const int k = indexes[i];
    if (k < 0 || k >= 31) continue;
    SysColors[k] = colors[i] & 0xFFFFFF;
    // The shared brush follows its colour, as the system's does.
    if (s.SysBrushes[k])
      if (auto b = FindBrush(s.SysBrushes[k])) b->Color = SysColors[k];
  }
  return TRUE_;
}

// Only the registration ends here: a pen or brush still selected into a device context lives on
// through the context's own shared pointer. Stock objects report success but stay.
BOOL DeleteObject(HGDIOBJ obj) {
  auto o = FindObject(obj);
  if (!o) return FALSE_;
  if (o->Stock) return TRUE_;
  // A bitmap selected into a device context cannot be deleted.
  if (auto b = std::dynamic_pointer_cast<TGdiBitmap>(o))
    if (b->SelectedIn > 0) return FALSE_;
  return RemoveObject(obj) ? TRUE_ : FALSE_;
}

// The two lookups cannot both match, since Decode rejects values with the device context bit set.
DWORD GetObjectType(HGDIOBJ obj) {
  if (auto o = FindObject(obj)) return o->Type;
  if (TGdiDC* dc = FindDC(reinterpret_cast<HDC>(obj))) return dc->Memory ? OBJ_MEMDC : OBJ_DC;
  return 0;
}

HPEN CreatePen(int style, int width, COLORREF color) {
  // Styles above PS_INSIDEFRAME, such as PS_USERSTYLE, are available only through ExtCreatePen.
  if (style < 0 || (style & PS_STYLE_MASK) > PS_INSIDEFRAME) return nullptr;
  auto p = MakePen(UINT(style) & PS_STYLE_MASK, width, color);
  p->Type = OBJ_PEN;
  // Wide pens of the broken styles draw solid, as on the system.
  if (p->Width > 1 && p->Kind() >= PS_DASH && p->Kind() <= PS_DASHDOTDOT) p->Style = PS_SOLID;
  return static_cast<HPEN>(AddObject(p));
}

HPEN CreatePenIndirect(const LOGPEN* pen) {
  if (!pen) return nullptr;
  return CreatePen(int(pen->lopnStyle), pen->lopnWidth.X, pen->lopnColor);
}

// Cosmetic pens must be exactly 1 wide, and a user style needs 1 to 16 lengths. The lengths are
// copied, so the caller's array may go away afterwards.
HPEN ExtCreatePen(DWORD style, DWORD width, const LOGBRUSH* brush, DWORD styleCount, const DWORD* styles) {
  if (!brush) return nullptr;
  if ((style & PS_TYPE_MASK) == PS_COSMETIC && width != 1) return nullptr;
  if ((style & PS_STYLE_MASK) == PS_USERSTYLE && (styleCount == 0 || styleCount > 16 || !styles)) return nullptr;
  // The cap is applied while the width is still unsigned, so a huge value cannot turn negative in
  // the conversion and end up as width 1.
  auto p = MakePen(style, Integer(width > 1000000 ? 1000000 : width), brush->lbStyle == BS_NULL ? 0 : brush->lbColor);
  // A null brush makes a pen that draws nothing; only the style bits change, and the type and cap
  // bits remain.
  if (brush->lbStyle == BS_NULL) p->Style = (style & ~UINT(PS_STYLE_MASK)) | PS_NULL;
  if ((style & PS_STYLE_MASK) == PS_USERSTYLE) p->UserStyle.assign(styles, styles + styleCount);
  return static_cast<HPEN>(AddObject(p));
}

HBRUSH CreateSolidBrush(COLORREF color) { return static_cast<HBRUSH>(AddObject(MakeBrush(BS_SOLID, color, 0))); }

HBRUSH CreateHatchBrush(int hatch, COLORREF color) {
  // Keeps the hatch within the six patterns that BrushPixel looks up.
  if (hatch < HS_HORIZONTAL || hatch > HS_DIAGCROSS) return nullptr;
  return static_cast<HBRUSH>(AddObject(MakeBrush(BS_HATCHED, color, hatch)));
}

// Takes a snapshot, so later drawing on the bitmap, or deleting it, does not affect the brush.
HBRUSH CreatePatternBrush(HBITMAP bitmap) {
  auto bmp = FindBitmap(bitmap);
  if (!bmp || bmp->Surface->Width() == 0 || bmp->Surface->Height() == 0) return nullptr;
  auto b = MakeBrush(BS_PATTERN, 0, 0);
  // Brings the surface up to date with the bitmap's own bits before it is copied.
  bmp->LoadFromBits();
  {
    // A copy owns its pixels even when the bitmap is a view of DIB bits.
    auto copy = std::make_shared<TGdiSurface>(bmp->Surface->Width(), bmp->Surface->Height());
    for (Integer y = 0; y < copy->Height(); ++y)
      std::memcpy(copy->Row(y), bmp->Surface->Row(y), size_t(copy->Width()) * 4);
    b->Pattern = copy;
  }
  b->MonoPattern = bmp->BitsPixel == 1;
  return static_cast<HBRUSH>(AddObject(b));
}

// For BS_NULL the shared stock brush is returned, which DeleteObject leaves in place. For patterns
// lbHatch carries the bitmap handle.
HBRUSH CreateBrushIndirect(const LOGBRUSH* brush) {
  if (!brush) return nullptr;
  switch (brush->lbStyle) {
    case BS_SOLID: return CreateSolidBrush(brush->lbColor);
    case BS_NULL: return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
    case BS_HATCHED: return CreateHatchBrush(int(brush->lbHatch), brush->lbColor);
    case BS_PATTERN:
    case BS_PATTERN8X8: return CreatePatternBrush(reinterpret_cast<HBITMAP>(brush->lbHatch));
    default: return nullptr;
  }
}

// Returns the number of bytes written, or the size needed when buffer is null. Except for fonts, a
// buffer too small for the record gives 0 and is left untouched.
int GetObjectW(HGDIOBJ obj, int size, void* buffer) {
  auto o = FindObject(obj);
  if (!o) return 0;
  if (auto p = std::dynamic_pointer_cast<TGdiPen>(o)) {
    if (!buffer) return sizeof(LOGPEN);
    if (size < int(sizeof(LOGPEN))) return 0;
    LOGPEN lp{p->Style & (PS_STYLE_MASK), {p->Width, 0}, p->Color};
    std::memcpy(buffer, &lp, sizeof lp);
    return sizeof(LOGPEN);
  }
  if (auto b = std::dynamic_pointer_cast<TGdiBrush>(o)) {
    if (!buffer) return sizeof(LOGBRUSH);
    if (size < int(sizeof(LOGBRUSH))) return 0;
    LOGBRUSH lb{b->Style, b->Color, uintptr_t(b->Style == BS_HATCHED ? b->Hatch : 0)};
    std::memcpy(buffer, &lb, sizeof lb);
    return sizeof(LOGBRUSH);
  }
  if (auto bm = std::dynamic_pointer_cast<TGdiBitmap>(o)) {
    BITMAP info{};
    info.bmWidth = bm->Surface->Width();
    info.bmHeight = bm->Surface->Height();
    info.bmPlanes = 1;
    info.bmBitsPixel = WORD(bm->IsDIB ? bm->DIBHeader.biBitCount : bm->BitsPixel);
    // Device bitmaps round rows to 16 bits, DIB sections to 32.
    const Integer rowBits = info.bmWidth * info.bmBitsPixel;
    // Ten pixels at 1 bit take 2 bytes per row in a device bitmap, (10 + 15) / 16 * 2, but 4 in a
    // DIB section, (10 + 31) / 32 * 4.
    info.bmWidthBytes = bm->IsDIB ? ((rowBits + 31) / 32) * 4 : ((rowBits + 15) / 16) * 2;
    // Points at the bitmap's own storage, not a copy, so it must not be used after the bitmap is
    // gone.
    info.bmBits = bm->IsDIB ? bm->DIBBits.data() : nullptr;
    // The size passed in selects the record: a DIB section fills the larger DIBSECTION only if it
    // fits, and otherwise answers with a plain BITMAP.
    if (bm->IsDIB && size >= int(sizeof(DIBSECTION))) {
      if (!buffer) return sizeof(DIBSECTION);
      DIBSECTION ds{};
      ds.dsBm = info;
      ds.dsBmih = bm->DIBHeader;
      std::memcpy(ds.dsBitfields, bm->DIBMasks, sizeof ds.dsBitfields);
      std::memcpy(buffer, &ds, sizeof ds);
      return sizeof(DIBSECTION);
    }
    if (!buffer) return sizeof(BITMAP);
    if (size < int(sizeof(BITMAP))) return 0;
    std::memcpy(buffer, &info, sizeof info);
    return sizeof(BITMAP);
  }
  if (auto f = std::dynamic_pointer_cast<TGdiFontObj>(o)) {
    // A shorter buffer takes the leading part of the record, as on the system.
    if (!buffer) return sizeof(LOGFONTW);
    if (size <= 0) return 0;
    const int n = size < int(sizeof(LOGFONTW)) ? size : int(sizeof(LOGFONTW));
    std::memcpy(buffer, &f->Log, size_t(n));
    return n;
  }
  if (auto pal = std::dynamic_pointer_cast<TGdiPalette>(o)) {
    if (!buffer) return sizeof(WORD);
    if (size < int(sizeof(WORD))) return 0;
    // For a palette only the number of entries is reported, not the entries.
    const WORD n = WORD(pal->Entries.size());
    std::memcpy(buffer, &n, sizeof n);
    return sizeof(WORD);
  }
  return 0;
}

// The record has variable length: palPalEntry must really hold palNumEntries entries, which are
// copied.
HPALETTE CreatePalette(const LOGPALETTE* palette) {
  if (!palette) return nullptr;
  auto p = std::make_shared<TGdiPalette>();
  p->Type = OBJ_PAL;
  p->Entries.assign(palette->palPalEntry, palette->palPalEntry + palette->palNumEntries);
  return static_cast<HPALETTE>(AddObject(p));
}
