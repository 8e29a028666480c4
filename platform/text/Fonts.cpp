#include "platform/text/Fonts.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_LCD_FILTER_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <map>
#include <mutex>
#include <numbers>
#include <unordered_map>

#include "core/Threads.h"
#include "core/Utf.h"
#include "platform/gdi/DC.h"

namespace qvText {
extern const char* const FontsConf;
}

namespace {

// FreeType faces are not thread-safe; one lock covers the library and every face.
struct TEngine {
  std::mutex Lock;
  FT_Library Lib = nullptr;
  FcConfig* Config = nullptr;
  std::map<std::string, std::shared_ptr<qvText::TRealFont>> Cache;
  TEngine() {
    FT_Init_FreeType(&Lib);
    Config = FcConfigCreate();
    if (Config) {
      FcConfigParseAndLoadFromMemory(Config, reinterpret_cast<const FcChar8*>(qvText::FontsConf), FcTrue);
      FcConfigBuildFonts(Config);
    }
  }
};

TEngine& Engine() {
  static TEngine* e = new TEngine;  // used until the very end of the process
  return *e;
}

Integer RoundI(double v) { return Integer(std::lround(v)); }

class TFtFont : public qvText::TRealFont {
 public:
  FT_Face Face = nullptr;
  // A bold asked of a face without one is drawn twice, a pixel apart, as
  // raster fonts are emboldened.
  bool Embolden = false;
  std::unordered_map<char32_t, Integer> Advances;
  // Unturned glyphs at whole-pixel positions, one-bit and smoothed.
  std::unordered_map<char32_t, qvText::TGlyphImage> Images, SmoothImages;
  std::once_flag SmoothingAsked;
  qvText::TSmoothing SmoothingAnswer;

  ~TFtFont() override {
    if (Face) FT_Done_Face(Face);
  }

  FT_UInt Index(char32_t c) { return FT_Get_Char_Index(Face, c); }

  Integer Advance(char32_t c) override {
    std::lock_guard<std::mutex> g(Engine().Lock);
    auto it = Advances.find(c);
    if (it != Advances.end()) return it->second;
    Integer adv = 0;
    if (Face && FT_Load_Glyph(Face, Index(c), FT_LOAD_TARGET_MONO) == 0)
      adv = Integer((Face->glyph->advance.x + 32) >> 6) + (Embolden ? 1 : 0);
    Advances.emplace(c, adv);
    return adv;
  }

  void Render(char32_t c, double fx, double fy, qvText::TGlyphImage& out, bool smooth) override {
    // The desktop's answer is asked outside the engine lock: it has its own.
    const bool wantSmooth = smooth && Face && Log.lfQuality != NONANTIALIASED_QUALITY;
    const qvText::TSmoothing sm = wantSmooth ? Smoothing() : qvText::TSmoothing{};
    std::lock_guard<std::mutex> g(Engine().Lock);
    const bool aa = wantSmooth && sm.Antialias;
    auto& cache = aa ? SmoothImages : Images;
    // Only interface sizes are kept; huge glyphs are made again when drawn.
    const bool plain = Angle == 0 && fx == 0 && fy == 0 && EmPixels <= 256;
    if (plain) {
      auto it = cache.find(c);
      if (it != cache.end()) {
        out = it->second;
        return;
      }
    }
    out = {};
    if (!Face) return;
    FT_Matrix m;
    const double cs = std::cos(Angle), sn = std::sin(Angle);
    m.xx = FT_Fixed(std::lround(cs * 65536));
    m.xy = FT_Fixed(std::lround(-sn * 65536));
    m.yx = FT_Fixed(std::lround(sn * 65536));
    m.yy = FT_Fixed(std::lround(cs * 65536));
    FT_Vector delta{FT_Pos(std::lround(fx * 64)), FT_Pos(std::lround(-fy * 64))};
    FT_Set_Transform(Face, &m, &delta);
    const bool ok = aa ? LoadSmooth(c, sm) : LoadMono(c);
    FT_Set_Transform(Face, nullptr, nullptr);
    if (!ok) return;
    if (aa)
      CopySmooth(Face->glyph->bitmap, sm, out);
    else
      CopyMono(Face->glyph->bitmap, out);
    out.Left = Face->glyph->bitmap_left;
    out.Top = Face->glyph->bitmap_top;
    if (Embolden && out.Width > 0) Widen(out);
    if (plain) cache.emplace(c, out);
  }

  // A face's embedded bitmaps ignore the transform: turned text takes the outlines,
  // falling back to the bitmaps only for a face that has none.
  bool LoadMono(char32_t c) {
    const FT_Int32 flags = FT_LOAD_TARGET_MONO | (Angle != 0 ? FT_LOAD_NO_BITMAP : 0);
    bool ok = FT_Load_Glyph(Face, Index(c), flags) == 0;
    if (!ok && Angle != 0) ok = FT_Load_Glyph(Face, Index(c), FT_LOAD_TARGET_MONO) == 0;
    return ok && FT_Render_Glyph(Face->glyph, FT_RENDER_MODE_MONO) == 0;
  }

  static bool Lcd(const qvText::TSmoothing& sm) { return sm.Rgba >= 1 && sm.Rgba <= 4; }
  static bool Vertical(const qvText::TSmoothing& sm) { return sm.Rgba == 3 || sm.Rgba == 4; }

  bool LoadSmooth(char32_t c, const qvText::TSmoothing& sm) {
    const FT_Render_Mode mode = !Lcd(sm)       ? FT_RENDER_MODE_NORMAL
                                : Vertical(sm) ? FT_RENDER_MODE_LCD_V
                                               : FT_RENDER_MODE_LCD;
    FT_Int32 flags = FT_LOAD_DEFAULT;
    if (!sm.Hinting || sm.HintStyle == 0)
      flags |= FT_LOAD_NO_HINTING;
    else if (sm.HintStyle == 1)
      flags |= FT_LOAD_TARGET_LIGHT;
    else
      flags |= FT_LOAD_TARGET_(mode);
    if (sm.Autohint) flags |= FT_LOAD_FORCE_AUTOHINT;
    // Smoothed text takes the outlines, as smoothing on Windows does: the
    // one-bit strikes some faces carry for small sizes are for unsmoothed
    // text. A face of strikes only keeps them.
    const bool outlines = FT_IS_SCALABLE(Face);
    bool ok = FT_Load_Glyph(Face, Index(c), flags | (outlines ? FT_LOAD_NO_BITMAP : 0)) == 0;
    if (!ok && outlines) ok = FT_Load_Glyph(Face, Index(c), flags) == 0;
    if (!ok) return false;
    if (Face->glyph->format == FT_GLYPH_FORMAT_BITMAP) return true;  // a strike's glyph stays as drawn
    if (Lcd(sm)) {
      static const FT_LcdFilter filters[] = {FT_LCD_FILTER_NONE, FT_LCD_FILTER_DEFAULT, FT_LCD_FILTER_LIGHT,
                                             FT_LCD_FILTER_LEGACY};
      FT_Library_SetLcdFilter(Engine().Lib, filters[std::clamp<Integer>(sm.LcdFilter, 0, 3)]);
    }
    return FT_Render_Glyph(Face->glyph, mode) == 0;
  }

  static void CopyMono(const FT_Bitmap& b, qvText::TGlyphImage& out) {
    out.Width = Integer(b.width);
    out.Height = Integer(b.rows);
    out.Channels = 0;
    out.Bits.assign(size_t(out.Width) * size_t(out.Height), 0);
    for (Integer y = 0; y < out.Height; ++y) {
      const unsigned char* row = b.buffer + Int64(y) * b.pitch;
      for (Integer x = 0; x < out.Width; ++x) {
        unsigned char v;
        if (b.pixel_mode == FT_PIXEL_MODE_MONO)
          v = (row[x >> 3] >> (7 - (x & 7))) & 1;
        else
          v = row[x] >= 128;
        out.Bits[size_t(y) * size_t(out.Width) + size_t(x)] = v;
      }
    }
  }

  // Coverage from FreeType's grey or subpixel bitmaps. A subpixel bitmap has
  // three samples a pixel, left to right (or top to bottom for vertical
  // orders), which the order of the screen's stripes assigns to red, green
  // and blue; a one-bit strike gives full or no coverage.
  static void CopySmooth(const FT_Bitmap& b, const qvText::TSmoothing& sm, qvText::TGlyphImage& out) {
    const bool lcd = b.pixel_mode == FT_PIXEL_MODE_LCD, lcdV = b.pixel_mode == FT_PIXEL_MODE_LCD_V;
    out.Width = Integer(lcd ? b.width / 3 : b.width);
    out.Height = Integer(lcdV ? b.rows / 3 : b.rows);
    out.Channels = lcd || lcdV ? 3 : 1;
    const bool reversed = sm.Rgba == 2 || sm.Rgba == 4;
    out.Bits.assign(size_t(out.Width) * size_t(out.Height) * size_t(out.Channels), 0);
    for (Integer y = 0; y < out.Height; ++y) {
      unsigned char* dst = out.Bits.data() + size_t(y) * size_t(out.Width) * size_t(out.Channels);
      const unsigned char* row = b.buffer + Int64(lcdV ? 3 * y : y) * b.pitch;
      for (Integer x = 0; x < out.Width; ++x) {
        if (b.pixel_mode == FT_PIXEL_MODE_MONO) {
          dst[x] = ((row[x >> 3] >> (7 - (x & 7))) & 1) ? 255 : 0;
        } else if (lcd || lcdV) {
          unsigned char v[3];
          for (int k = 0; k < 3; ++k) v[k] = lcd ? row[3 * x + k] : row[Int64(k) * b.pitch + x];
          for (int k = 0; k < 3; ++k) dst[3 * x + k] = v[reversed ? 2 - k : k];
        } else {
          dst[x] = row[x];
        }
      }
    }
  }

  // A bold drawn twice, a pixel apart: each pixel takes the stronger of its
  // own coverage and its left neighbour's.
  static void Widen(qvText::TGlyphImage& out) {
    qvText::TGlyphImage wide = out;
    const size_t ch = size_t(std::max<Integer>(out.Channels, 1));
    wide.Width = out.Width + 1;
    wide.Bits.assign(size_t(wide.Width) * size_t(wide.Height) * ch, 0);
    for (Integer y = 0; y < out.Height; ++y)
      for (Integer x = 0; x < out.Width; ++x)
        for (size_t k = 0; k < ch; ++k) {
          const unsigned char v = out.Bits[(size_t(y) * size_t(out.Width) + size_t(x)) * ch + k];
          for (Integer d = 0; d < 2; ++d) {
            unsigned char& w = wide.Bits[(size_t(y) * size_t(wide.Width) + size_t(x + d)) * ch + k];
            w = std::max(w, v);
          }
        }
    out = std::move(wide);
  }

  // The desktop's smoothing for this face, asked once.
  qvText::TSmoothing Smoothing() {
    std::call_once(SmoothingAsked,
                   [this] { SmoothingAnswer = qvText::SmoothingFor(Family, EmPixels, Weight, Log.lfItalic != 0); });
    return SmoothingAnswer;
  }

  void Outline(char32_t c, std::vector<qvText::TOutlinePoint>& out) override {
    std::lock_guard<std::mutex> g(Engine().Lock);
    out.clear();
    if (!Face || FT_Load_Glyph(Face, Index(c), FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_MONO) != 0) return;
    if (Face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) return;
    struct TCtx {
      std::vector<qvText::TOutlinePoint>* Out;
      double X = 0, Y = 0;
      void Add(double x, double y, bool start) {
        Out->push_back({x / 64.0, -y / 64.0, start});
        X = x;
        Y = y;
      }
    } ctx{&out};
    FT_Outline_Funcs f{};
    f.move_to = [](const FT_Vector* to, void* u) {
      static_cast<TCtx*>(u)->Add(double(to->x), double(to->y), true);
      return 0;
    };
    f.line_to = [](const FT_Vector* to, void* u) {
      static_cast<TCtx*>(u)->Add(double(to->x), double(to->y), false);
      return 0;
    };
    // Curves are flattened into short chords; eight steps keep interface sizes smooth.
    f.conic_to = [](const FT_Vector* c1, const FT_Vector* to, void* u) {
      TCtx* k = static_cast<TCtx*>(u);
      const double x0 = k->X, y0 = k->Y;
      for (int i = 1; i <= 8; ++i) {
        const double t = i / 8.0, a = (1 - t) * (1 - t), b = 2 * (1 - t) * t, d = t * t;
        k->Add(a * x0 + b * double(c1->x) + d * double(to->x), a * y0 + b * double(c1->y) + d * double(to->y), false);
      }
      return 0;
    };
    f.cubic_to = [](const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* u) {
      TCtx* k = static_cast<TCtx*>(u);
      const double x0 = k->X, y0 = k->Y;
      for (int i = 1; i <= 8; ++i) {
        const double t = i / 8.0, s = 1 - t;
        const double a = s * s * s, b = 3 * s * s * t, d = 3 * s * t * t, e = t * t * t;
        k->Add(a * x0 + b * double(c1->x) + d * double(c2->x) + e * double(to->x),
               a * y0 + b * double(c1->y) + d * double(c2->y) + e * double(to->y), false);
      }
      return 0;
    };
    FT_Outline_Decompose(&Face->glyph->outline, &f, &ctx);
  }
};

std::string FaceUtf8(const LOGFONTW& lf) {
  size_t n = 0;
  while (n < size_t(LF_FACESIZE) && lf.lfFaceName[n]) ++n;
  return StringToUTF8(std::u16string_view(lf.lfFaceName, n));
}

std::string CacheKey(const LOGFONTW& lf) {
  LOGFONTW k{};
  k.lfHeight = lf.lfHeight;
  k.lfWidth = lf.lfWidth;
  k.lfEscapement = lf.lfEscapement;
  k.lfWeight = lf.lfWeight;
  k.lfItalic = lf.lfItalic != 0;
  k.lfUnderline = lf.lfUnderline != 0;
  k.lfStrikeOut = lf.lfStrikeOut != 0;
  k.lfCharSet = lf.lfCharSet;
  k.lfPitchAndFamily = lf.lfPitchAndFamily;
  k.lfQuality = lf.lfQuality == NONANTIALIASED_QUALITY ? NONANTIALIASED_QUALITY : DEFAULT_QUALITY;
  std::memcpy(k.lfFaceName, lf.lfFaceName, sizeof k.lfFaceName);
  k.lfFaceName[LF_FACESIZE - 1] = 0;
  return std::string(reinterpret_cast<const char*>(&k), sizeof k);
}

// A face of bitmaps only comes in a few sizes, as a raster font does: the
// largest that does not exceed the request (the smallest when all do), its
// character height taken as the cell less its internal leading.
std::shared_ptr<TFtFont> BuildStrike(std::shared_ptr<TFtFont> f, const LOGFONTW& lf) {
  FT_Face ft = f->Face;
  const LONG h = lf.lfHeight == 0 ? 13 : lf.lfHeight;
  auto charHeight = [](Integer ppem) { return RoundI(ppem * 0.82); };
  Integer best = -1;
  for (Integer i = 0; i < ft->num_fixed_sizes; ++i) {
    const Integer ppem = Integer((ft->available_sizes[i].y_ppem + 32) >> 6);
    const Integer size = h < 0 ? charHeight(ppem) : ppem;
    const Integer bestPpem = best < 0 ? 0 : Integer((ft->available_sizes[best].y_ppem + 32) >> 6);
    const Integer bestSize = h < 0 ? charHeight(bestPpem) : bestPpem;
    const LONG want = h < 0 ? -h : h;
    const bool fits = size <= want, bestFits = best >= 0 && bestSize <= want;
    if (best < 0 || (fits && (!bestFits || size > bestSize)) || (!fits && !bestFits && size < bestSize)) best = i;
  }
  FT_Select_Size(ft, best);
  const Integer ppem = Integer((ft->available_sizes[best].y_ppem + 32) >> 6);
  f->EmPixels = ppem;
  f->Ascent = Integer((ft->size->metrics.ascender + 32) >> 6);
  f->Descent = Integer((-ft->size->metrics.descender + 32) >> 6);
  if (f->Ascent + f->Descent <= 0) f->Ascent = ppem, f->Descent = 0;
  f->InternalLeading = std::max(0, f->Ascent + f->Descent - charHeight(ppem));
  f->ExternalLeading = 0;
  const double sc = double(ppem) / (ft->units_per_EM > 0 ? ft->units_per_EM : 2048);
  double avg = 0;
  if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(ft, FT_SFNT_OS2)); os2 && os2->version != 0xFFFF)
    avg = os2->xAvgCharWidth;
  f->AveCharWidth = avg > 0 ? std::max(1, RoundI(avg * sc)) : std::max(1, ppem / 2);
  f->MaxCharWidth = std::max(f->AveCharWidth, Integer((ft->size->metrics.max_advance + 32) >> 6));
  f->UnderlineSize = 1;
  f->UnderlinePos = std::max(1, f->Descent / 2);
  f->StrikeSize = 1;
  f->StrikePos = std::max(1, f->Ascent / 3);
  f->Angle = 0;
  f->FamilyBits = f->FixedPitch ? FF_MODERN : FF_SWISS;
  return f;
}

std::shared_ptr<TFtFont> Build(TEngine& e, const LOGFONTW& lf) {
  auto f = std::make_shared<TFtFont>();
  f->Log = lf;
  std::string face = FaceUtf8(lf);
  if (face.empty())
    face = (lf.lfPitchAndFamily & 3) == FIXED_PITCH || (lf.lfPitchAndFamily & 0xF0) == FF_MODERN ? "Courier New"
           : (lf.lfPitchAndFamily & 0xF0) == FF_ROMAN                                            ? "Times New Roman"
                                                                                                 : "MS Shell Dlg";
  const Integer weight = lf.lfWeight <= 0 ? FW_NORMAL : std::min<LONG>(lf.lfWeight, 1000);
  f->Weight = weight;
  std::string file;
  int index = 0;
  if (e.Config) {
    FcPattern* p = FcPatternCreate();
    FcPatternAddString(p, FC_FAMILY, reinterpret_cast<const FcChar8*>(face.c_str()));
    FcPatternAddInteger(p, FC_WEIGHT, FcWeightFromOpenType(weight));
    FcPatternAddInteger(p, FC_SLANT, lf.lfItalic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddInteger(p, FC_WIDTH, FC_WIDTH_NORMAL);
    // No preference for outlines: the raster face MS Sans Serif is mapped to
    // is the one bitmap-only face the configuration lets in.
    // The locale must not steer the choice.
    FcPatternAddString(p, FC_LANG, reinterpret_cast<const FcChar8*>("en"));
    FcConfigSubstitute(e.Config, p, FcMatchPattern);
    FcDefaultSubstitute(p);
    FcResult r;
    if (FcPattern* m = FcFontMatch(e.Config, p, &r)) {
      FcChar8* s = nullptr;
      if (FcPatternGetString(m, FC_FILE, 0, &s) == FcResultMatch) file = reinterpret_cast<const char*>(s);
      FcPatternGetInteger(m, FC_INDEX, 0, &index);
      if (FcPatternGetString(m, FC_FAMILY, 0, &s) == FcResultMatch) f->Family = reinterpret_cast<const char*>(s);
      int spacing = 0;
      if (FcPatternGetInteger(m, FC_SPACING, 0, &spacing) == FcResultMatch) f->FixedPitch = spacing >= FC_MONO;
      int matched = 0;
      if (FcPatternGetInteger(m, FC_WEIGHT, 0, &matched) == FcResultMatch)
        f->Embolden = weight >= FW_SEMIBOLD && matched < FC_WEIGHT_DEMIBOLD;
      FcPatternDestroy(m);
    }
    FcPatternDestroy(p);
  }
  if (file.empty() || FT_New_Face(e.Lib, file.c_str(), index, &f->Face) != 0) {
    f->Face = nullptr;
    // No font at all: plausible metrics so that layout still works, no glyphs.
    const Integer h = lf.lfHeight < 0 ? -lf.lfHeight : lf.lfHeight > 0 ? lf.lfHeight : 16;
    f->EmPixels = h;
    f->Ascent = h * 4 / 5;
    f->Descent = h - f->Ascent;
    f->AveCharWidth = f->MaxCharWidth = std::max(1, h / 2);
    return f;
  }
  FT_Face ft = f->Face;
  if (!FT_IS_SCALABLE(ft) && ft->num_fixed_sizes > 0) return BuildStrike(f, lf);
  const double upem = ft->units_per_EM > 0 ? ft->units_per_EM : 2048;
  double winA = ft->ascender, winD = -ft->descender, lineGap = 0, avg = 0;
  double strikePos = upem * 0.26, strikeSize = upem * 0.05;
  if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(ft, FT_SFNT_OS2)); os2 && os2->version != 0xFFFF) {
    winA = os2->usWinAscent;
    winD = os2->usWinDescent;
    avg = os2->xAvgCharWidth;
    strikePos = os2->yStrikeoutPosition;
    strikeSize = os2->yStrikeoutSize;
  }
  if (auto* hhea = static_cast<TT_HoriHeader*>(FT_Get_Sfnt_Table(ft, FT_SFNT_HHEA)))
    lineGap = std::max(0.0, hhea->Line_Gap - ((winA + winD) - (hhea->Ascender - hhea->Descender)));
  if (winA + winD <= 0) winA = upem, winD = 0;

  // Negative heights give the em, positive ones the cell; 0 a usual default cell.
  const LONG h = lf.lfHeight == 0 ? 16 : lf.lfHeight;
  Integer em = h < 0 ? -h : RoundI(double(h) * upem / (winA + winD));
  em = std::clamp<Integer>(em, 1, 4000);
  f->EmPixels = em;
  const double sc = em / upem;
  f->Ascent = RoundI(winA * sc);
  f->Descent = RoundI(winD * sc);
  if (h > 0 && f->Ascent + f->Descent != h && std::abs(f->Ascent + f->Descent - h) <= 1) f->Descent = h - f->Ascent;
  f->InternalLeading = f->Ascent + f->Descent - em;
  f->ExternalLeading = RoundI(lineGap * sc);
  if (avg <= 0) avg = upem / 2;
  // A requested width scales the glyphs horizontally so that the average
  // character has that width.
  double emX = em;
  if (lf.lfWidth > 0) emX = std::clamp(double(lf.lfWidth) * upem / avg, 1.0, 4000.0);
  const double scX = emX / upem;
  f->AveCharWidth = std::max(1, RoundI(avg * scX));
  f->MaxCharWidth = std::max(1, RoundI(double(ft->bbox.xMax - ft->bbox.xMin) * scX));
  FT_Set_Char_Size(ft, FT_F26Dot6(std::lround(emX * 64)), FT_F26Dot6(em) * 64, 72, 72);
  if (ft->underline_thickness > 0) {
    f->UnderlineSize = std::max(1, RoundI(ft->underline_thickness * sc));
    f->UnderlinePos = std::max(1, RoundI(-ft->underline_position * sc));
  }
  f->StrikeSize = std::max(1, RoundI(strikeSize * sc));
  f->StrikePos = std::max(1, RoundI(strikePos * sc));
  f->Angle = double(lf.lfEscapement % 3600) * std::numbers::pi / 1800.0;
  const std::string& fam = f->Family;
  f->FamilyBits = f->FixedPitch ? FF_MODERN : fam.find("Serif") != std::string::npos ? FF_ROMAN : FF_SWISS;
  return f;
}

}  // namespace

namespace qvText {

namespace {

std::atomic<bool> gDesktopSmoothing{false};

// The desktop's own font configuration (not the program's): the user's and
// the system's settings. Parsing them takes milliseconds the first window
// should not wait for, so the X11 display starts the load on a thread of
// its own when it opens; the first face to ask its smoothing waits for it.
// It is given back at the end of the process: fontconfig holds parts of a
// parsed configuration where only destroying it frees them.
struct TDesktopFonts {
  enum TState { dsNone, dsLoading, dsLoaded };
  std::mutex Lock;
  std::condition_variable Loaded;
  TState State = dsNone;
  FcConfig* Config = nullptr;
  std::map<std::string, TSmoothing> Answers;
  ~TDesktopFonts() {
    std::unique_lock<std::mutex> g(Lock);
    Loaded.wait(g, [this] { return State != dsLoading; });
    if (Config) FcConfigDestroy(Config);
    Config = nullptr;
  }
  // Starts the load on a thread unless it was started; the lock is held.
  void StartLoad() {
    if (State != dsNone) return;
    State = dsLoading;
    qvThreads::StartUnjoined([this] {
      FcConfig* config = FcInitLoadConfigAndFonts();
      // Told under the lock: a waiter that sees the state may be the
      // end of the process, which destroys the condition next.
      std::lock_guard<std::mutex> g(Lock);
      Config = config;
      State = dsLoaded;
      Loaded.notify_all();
    });
  }
};

TDesktopFonts& DesktopFonts() {
  static TDesktopFonts d;
  return d;
}

TSmoothing AskDesktop(FcConfig* config, const std::string& family, Integer pixels, Integer weight, bool italic) {
  TSmoothing s;
  FcPattern* p = FcPatternCreate();
  FcPatternAddString(p, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddDouble(p, FC_PIXEL_SIZE, double(pixels));
  FcPatternAddInteger(p, FC_WEIGHT, FcWeightFromOpenType(weight));
  FcPatternAddInteger(p, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcConfigSubstitute(config, p, FcMatchPattern);
  FcDefaultSubstitute(p);
  FcResult r;
  // The matched font carries the settings the configuration's font rules add.
  FcPattern* m = FcFontMatch(config, p, &r);
  const FcPattern* q = m ? m : p;
  FcBool b;
  int v;
  if (FcPatternGetBool(q, FC_ANTIALIAS, 0, &b) == FcResultMatch) s.Antialias = b;
  if (FcPatternGetBool(q, FC_HINTING, 0, &b) == FcResultMatch) s.Hinting = b;
  if (FcPatternGetBool(q, FC_AUTOHINT, 0, &b) == FcResultMatch) s.Autohint = b;
  if (FcPatternGetInteger(q, FC_HINT_STYLE, 0, &v) == FcResultMatch) s.HintStyle = std::clamp(v, 0, 3);
  if (FcPatternGetInteger(q, FC_RGBA, 0, &v) == FcResultMatch) s.Rgba = std::clamp(v, 0, 5);
  if (FcPatternGetInteger(q, FC_LCD_FILTER, 0, &v) == FcResultMatch) s.LcdFilter = std::clamp(v, 0, 3);
  if (m) FcPatternDestroy(m);
  FcPatternDestroy(p);
  return s;
}

}  // namespace

void SetDesktopSmoothing(bool on) {
  gDesktopSmoothing = on;
  if (!on) return;
  TDesktopFonts& d = DesktopFonts();
  std::lock_guard<std::mutex> g(d.Lock);
  d.StartLoad();
}

bool DesktopSmoothing() { return gDesktopSmoothing; }

TSmoothing SmoothingFor(const std::string& family, Integer pixels, Integer weight, bool italic) {
  TDesktopFonts& d = DesktopFonts();
  std::unique_lock<std::mutex> g(d.Lock);
  d.StartLoad();
  d.Loaded.wait(g, [&d] { return d.State == TDesktopFonts::dsLoaded; });
  if (!d.Config) return {};
  const std::string key = family + '\n' + std::to_string(pixels) + '\n' + std::to_string(weight) + (italic ? "i" : "");
  auto it = d.Answers.find(key);
  if (it != d.Answers.end()) return it->second;
  const TSmoothing s = AskDesktop(d.Config, family, pixels, weight, italic);
  d.Answers.emplace(key, s);
  return s;
}

std::shared_ptr<TRealFont> RealizeFont(const LOGFONTW& log) {
  TEngine& e = Engine();
  const std::string key = CacheKey(log);
  {
    std::lock_guard<std::mutex> g(e.Lock);
    auto it = e.Cache.find(key);
    if (it != e.Cache.end()) return it->second;
    // Fonts no one holds any more are dropped once many sizes have been used.
    if (e.Cache.size() >= 256)
      for (auto i = e.Cache.begin(); i != e.Cache.end();) i = i->second.use_count() == 1 ? e.Cache.erase(i) : ++i;
    auto f = Build(e, log);
    e.Cache.emplace(key, f);
    return f;
  }
}

std::shared_ptr<TRealFont> DCFont(const TGdiDC& dc) {
  auto o = std::dynamic_pointer_cast<TGdiFontObj>(qvGdi::FindObject(dc.S.FontH));
  if (!o) o = std::dynamic_pointer_cast<TGdiFontObj>(qvGdi::FindObject(GetStockObject(SYSTEM_FONT)));
  return RealizeFont(o ? o->Log : LOGFONTW{});
}

bool FaceKnown(const std::string& face) {
  TEngine& e = Engine();
  if (face.empty()) return false;
  {
    std::lock_guard<std::mutex> g(e.Lock);
    if (!e.Config) return false;
    // A name the configuration maps to a font comes out of substitution as
    // another family; other names stay first, with the fallback behind them.
    FcPattern* p = FcPatternCreate();
    FcPatternAddString(p, FC_FAMILY, reinterpret_cast<const FcChar8*>(face.c_str()));
    FcConfigSubstitute(e.Config, p, FcMatchPattern);
    FcChar8* first = nullptr;
    bool mapped = false;
    if (FcPatternGetString(p, FC_FAMILY, 0, &first) == FcResultMatch)
      mapped = FcStrCmpIgnoreCase(first, reinterpret_cast<const FcChar8*>(face.c_str())) != 0;
    FcPatternDestroy(p);
    if (mapped) return true;
  }
  for (const std::string& f : Families())
    if (FcStrCmpIgnoreCase(reinterpret_cast<const FcChar8*>(f.c_str()),
                           reinterpret_cast<const FcChar8*>(face.c_str())) == 0)
      return true;
  return false;
}

std::vector<std::string> Families() {
  TEngine& e = Engine();
  std::lock_guard<std::mutex> g(e.Lock);
  std::vector<std::string> out;
  if (!e.Config) return out;
  FcPattern* p = FcPatternCreate();
  FcObjectSet* os = FcObjectSetBuild(FC_FAMILY, nullptr);
  if (FcFontSet* set = FcFontList(e.Config, p, os)) {
    for (int i = 0; i < set->nfont; ++i) {
      FcChar8* s = nullptr;
      if (FcPatternGetString(set->fonts[i], FC_FAMILY, 0, &s) == FcResultMatch)
        out.push_back(reinterpret_cast<const char*>(s));
    }
    FcFontSetDestroy(set);
  }
  FcObjectSetDestroy(os);
  FcPatternDestroy(p);
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

}  // namespace qvText
