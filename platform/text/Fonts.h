#pragma once
// Realized fonts: a logical font matched to an installed face through the
// program's font configuration, scaled to pixels, with its metrics, glyph
// advances, 1-bit glyph images and outlines. Safe to use from any thread.

#include <memory>
#include <string>
#include <vector>

#include "platform/WinText.h"

struct TGdiDC;

namespace qvText {

// One glyph as a 1-bit image: Bits holds Width x Height bytes (0 or 1); the
// image's top-left pixel lies at (Left, -Top) from the pen position.
struct TGlyphImage {
  Integer Width = 0, Height = 0, Left = 0, Top = 0;
  std::vector<unsigned char> Bits;
};

// A glyph outline point in pixels, y down, relative to the pen position.
struct TOutlinePoint {
  double X, Y;
  bool Start;  // begins a contour
};

class TRealFont {
 public:
  virtual ~TRealFont() = default;
  LOGFONTW Log{};
  std::string Family;  // the installed family it maps to
  Integer EmPixels = 0;
  Integer Ascent = 0, Descent = 0, InternalLeading = 0, ExternalLeading = 0;
  Integer AveCharWidth = 0, MaxCharWidth = 0, Weight = FW_NORMAL;
  bool FixedPitch = false;
  BYTE FamilyBits = FF_SWISS;
  Integer UnderlinePos = 1, UnderlineSize = 1;  // below the baseline
  Integer StrikePos = 3, StrikeSize = 1;        // above the baseline
  double Angle = 0;                             // radians, counter-clockwise

  Integer Height() const { return Ascent + Descent; }
  // The advance of a code point in whole pixels.
  virtual Integer Advance(char32_t c) = 0;
  // The glyph drawn with its baseline turned by Angle, the pen position at
  // (fx, fy) within its pixel (0 <= fx, fy < 1, y down).
  virtual void Render(char32_t c, double fx, double fy, TGlyphImage& out) = 0;
  // The glyph's contours, unturned.
  virtual void Outline(char32_t c, std::vector<TOutlinePoint>& out) = 0;
};

std::shared_ptr<TRealFont> RealizeFont(const LOGFONTW& log);
// The font selected into a DC (the system font when it was deleted).
std::shared_ptr<TRealFont> DCFont(const TGdiDC& dc);
// Installed families of the font configuration, sorted.
std::vector<std::string> Families();
// Whether a face name is an installed family or one the configuration maps.
bool FaceKnown(const std::string& face);

}  // namespace qvText
