#pragma once
// Realized fonts: a logical font matched to an installed face through the
// program's font configuration, scaled to pixels, with its metrics, glyph
// advances, glyph images and outlines. Safe to use from any thread.

#include <memory>
#include <string>
#include <vector>

#include "platform/WinText.h"

struct TGdiDC;

namespace qvText {

// One glyph as an image whose top-left pixel lies at (Left, -Top) from the
// pen position. Channels 0: Bits holds Width x Height bytes, 0 or 1 (one-bit
// glyphs). Channels 1: one coverage 0..255 a pixel. Channels 3: a coverage
// each for the red, green and blue parts of a pixel, in that order.
struct TGlyphImage {
  Integer Width = 0, Height = 0, Left = 0, Top = 0, Channels = 0;
  std::vector<unsigned char> Bits;
};

// How the desktop asks a face to be smoothed (the font configuration's
// antialias, hinting, hint style, subpixel order and filter for it).
struct TSmoothing {
  bool Antialias = true;
  bool Hinting = true;
  Integer HintStyle = 1;  // 0 none, 1 slight, 2 medium, 3 full
  Integer Rgba = 0;       // 0 unknown, 1 rgb, 2 bgr, 3 vrgb, 4 vbgr, 5 none
  Integer LcdFilter = 1;  // 0 none, 1 default, 2 light, 3 legacy
  bool Autohint = false;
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
  // (fx, fy) within its pixel (0 <= fx, fy < 1, y down). Smoothed as the
  // desktop asks when smooth and the font's quality allows it; one-bit else.
  virtual void Render(char32_t c, double fx, double fy, TGlyphImage& out, bool smooth = false) = 0;
  // The glyph's contours, unturned.
  virtual void Outline(char32_t c, std::vector<TOutlinePoint>& out) = 0;
};

std::shared_ptr<TRealFont> RealizeFont(const LOGFONTW& log);
// Whether text is drawn with the desktop's smoothing: the X11 display turns it
// on; the memory display keeps one-bit glyphs, so drawn pixels are exact.
void SetDesktopSmoothing(bool on);
bool DesktopSmoothing();
// The smoothing the desktop's font configuration answers for a family at a
// pixel size (as fc-match answers), asked once per family, size and style.
TSmoothing SmoothingFor(const std::string& family, Integer pixels, Integer weight, bool italic);
// The font selected into a DC (the system font when it was deleted).
std::shared_ptr<TRealFont> DCFont(const TGdiDC& dc);
// Installed families of the font configuration, sorted.
std::vector<std::string> Families();
// Whether a face name is an installed family or one the configuration maps.
bool FaceKnown(const std::string& face);

}  // namespace qvText
