#pragma once
// The drawing objects behind the handles, and the handle table. A handle is
// an index with a generation, never a pointer: a deleted handle stays invalid.
// The table holds shared pointers, so an object deleted while a device context
// still has it selected lives on until the context lets go of it.

#include <memory>
#include <vector>

#include "platform/WinGdi.h"
#include "platform/gdi/Region.h"
#include "platform/gdi/Surface.h"

struct TGdiObject {
  virtual ~TGdiObject() = default;
  UINT Type = 0;       // OBJ_*
  bool Stock = false;  // stock and system-colour objects are never deleted
};

struct TGdiPen : TGdiObject {
  UINT Style = PS_SOLID;  // full style word: type, end cap, join, style
  Integer Width = 1;      // 0 counts as 1
  COLORREF Color = 0;
  bool DCPen = false;
  std::vector<DWORD> UserStyle;
  Integer Kind() const { return Integer(Style & PS_STYLE_MASK); }
};

struct TGdiBitmap;

struct TGdiBrush : TGdiObject {
  UINT Style = BS_SOLID;
  COLORREF Color = 0;
  Integer Hatch = 0;
  bool DCBrush = false;
  // Pattern brushes keep their own copy of the pattern; Mono patterns take
  // the text colour for 0 bits and the background colour for 1 bits.
  std::shared_ptr<TGdiSurface> Pattern;
  bool MonoPattern = false;
};

struct TGdiBitmap : TGdiObject {
  Integer BitsPixel = 32;  // 1 for monochrome bitmaps, else the declared depth
  std::shared_ptr<TGdiSurface> Surface;
  // DIB sections: the caller-visible bits and the header they were made with.
  bool IsDIB = false;
  bool TopDown = false;
  std::vector<unsigned char> DIBBits;
  BITMAPINFOHEADER DIBHeader{};
  std::vector<RGBQUAD> DIBColors;
  Integer SelectedIn = 0;  // device contexts holding it
  // DIB sections of fewer than 32 bits keep their pixels in DIBBits; the
  // surface is a working copy loaded before drawing and stored after it.
  DWORD DIBMasks[3] = {0, 0, 0};  // BI_BITFIELDS masks, else 0
  bool Converted() const {
    return IsDIB &&
           (DIBHeader.biBitCount != 32 || (DIBHeader.biCompression == BI_BITFIELDS &&
                                           (DIBMasks[0] != 0xFF0000 || DIBMasks[1] != 0xFF00 || DIBMasks[2] != 0xFF)));
  }
  const DWORD* Masks() const { return DIBHeader.biCompression == BI_BITFIELDS ? DIBMasks : nullptr; }
  // The bits as the surface last matched them: a row whose bits still equal
  // these needs no decoding, so a drawing call costs the rows it touches,
  // not the whole bitmap twice.
  std::vector<unsigned char> DIBSynced;
  // Brings the surface up to the bits: decodes the rows whose bits changed.
  void LoadFromBits();
  // Encodes every row of the surface into the bits.
  void StoreToBits();
  // Encodes the rows written since the last load or store (a drawing call's).
  void StoreWrittenRows();

 private:
  void StoreRows(Integer first, Integer end);
};

struct TGdiRgn : TGdiObject {
  TGdiRegion Region;
};

struct TGdiPalette : TGdiObject {
  std::vector<PALETTEENTRY> Entries;
};

// A font is its logical description; the text layer realizes it on use.
struct TGdiFontObj : TGdiObject {
  LOGFONTW Log;
};

namespace qvGdi {

HGDIOBJ AddObject(std::shared_ptr<TGdiObject> obj);
std::shared_ptr<TGdiObject> FindObject(HGDIOBJ handle);
// Typed look-ups; null when the handle is invalid or of another type.
std::shared_ptr<TGdiPen> FindPen(HGDIOBJ handle);
std::shared_ptr<TGdiBrush> FindBrush(HGDIOBJ handle);
std::shared_ptr<TGdiBitmap> FindBitmap(HGDIOBJ handle);
TGdiRgn* FindRgn(HGDIOBJ handle);
// Removes a handle from the table.
bool RemoveObject(HGDIOBJ handle);

HRGN NewRegion(const TGdiRegion& region);
std::shared_ptr<TGdiBitmap> NewBitmapObject(Integer width, Integer height, Integer bitsPixel);
HBITMAP AddBitmap(std::shared_ptr<TGdiBitmap> bitmap);

// The region type as CombineRgn reports it.
int RegionKind(const TGdiRegion& region);

// Monochrome pixels are black or white; a colour becomes white when it is
// nearer white than black (channel sum of 383 or more).
uint32_t MonoPixel(COLORREF color);
HGDIOBJ DefaultBitmapHandle();

}  // namespace qvGdi
