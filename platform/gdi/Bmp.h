#pragma once
// BMP files and device-independent pixel rows.

#include <string>
#include <vector>

#include "platform/ImageFiles.h"  // LoadBmp, WriteBmp and the colour tables
#include "platform/WinGdi.h"

class TGdiSurface;

namespace qvGdi {

// A parsed DIB: its header (biHeight > 0 means bottom-up), colour table,
// the three masks of BI_BITFIELDS, and its pixels as 0xAARRGGBB, top row
// first (alpha read from 32-bit data, 0 otherwise).
struct TDibImage {
  BITMAPINFOHEADER Header{};
  std::vector<RGBQUAD> Colors;
  DWORD Masks[3] = {0, 0, 0};
  std::vector<uint32_t> Pixels;
  // Depths up to 8: the rows of palette indexes, laid out as the header
  // says (run-length data decoded into them, what the runs skip holding the
  // index nearest black), so that a bitmap is made from them without a
  // palette search a pixel. Empty for deeper pictures.
  std::vector<unsigned char> Bits;
  Integer Width() const { return Header.biWidth; }
  Integer Height() const { return Header.biHeight < 0 ? -Header.biHeight : Header.biHeight; }
};

// Reads a BMP file, or a bare DIB (header, colours, bits) as bitmap
// resources hold them. On bad data answers false with a message in error;
// it never reads outside data. Without pixels, a picture of depth up to 8
// comes as its Bits only (Pixels empty; DecodeBitsRow gives its rows): a
// bitmap made of it decodes them when it is first drawn or read. Pixels come
// all the same where the bits cannot say them: run-length data that skips
// pixels (black) in a palette without black.
bool ReadBmp(const unsigned char* data, size_t size, TDibImage& out, std::string& error, bool pixels = true);
// The info header's fields from its bytes, in the old 12-byte (core)
// layout or the newer ones; biSize is that of BITMAPINFOHEADER.
void ReadInfoHeader(const unsigned char* hp, bool core, BITMAPINFOHEADER& h);
// A DIB section of the image's depth and pixels (or Bits, when the image has
// them); null on failure. The second takes the image's rows over instead of
// copying them.
HBITMAP CreateBitmapFromDib(const TDibImage& image);
HBITMAP CreateBitmapFromDib(TDibImage&& image);
// A DIB section (as CreateDIBSection makes one) that takes bits over as its
// bits (the rows the header describes, at least); a section of another
// depth than 32 takes pixels over (width x height, top row first) as the
// memory of its working pixels, when given.
HBITMAP CreateDIBSectionOf(const BITMAPINFO* info, std::vector<unsigned char>&& bits,
                           std::vector<uint32_t>* pixels = nullptr);

// Row y (top row first) of an image read without pixels, decoded from its
// Bits through its colours into row (Width() values, alpha 0): what Pixels
// would hold.
void DecodeBitsRow(const TDibImage& image, Integer y, uint32_t* row);

// Bytes in one DIB row.
Int64 DibStride(Int64 width, Integer bitsPerPixel);
// Decodes rows [first, first + count) of the image (top-down row numbers)
// from bits laid out as header says into dest rows of the same numbers.
void DecodeDibRows(const BITMAPINFOHEADER& header, const RGBQUAD* colors, Integer numColors, const DWORD* masks,
                   const unsigned char* bits, TGdiSurface& dest, Integer first, Integer count);
// The reverse; palette formats map each pixel to the nearest colour.
// Masks (BI_BITFIELDS, 16 and 32 bits) may be null for the usual 5-5-5 and 8-8-8 layouts.
void EncodeDibRows(const BITMAPINFOHEADER& header, const RGBQUAD* colors, Integer numColors, const DWORD* masks,
                   const TGdiSurface& src, unsigned char* bits, Integer first, Integer count);

}  // namespace qvGdi
