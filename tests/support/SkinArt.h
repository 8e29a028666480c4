#pragma once
// What the built-in skins' artwork was drawn from, read from the table that
// tools/make-skins.py writes next to its skins (tests/ui/skins/data/SkinArt.txt):
// each skin's palette, the kind of every element and, per kind and state,
// the palette roles of its face (the flat lower inside of a frame), the top
// of its gradient, its one-pixel edge and its glyph ink.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace qvTest {

// 0xRRGGBB; kSkinArtClear for a role that leaves the pixels clear.
constexpr uint32_t kSkinArtClear = 0xFFFFFFFFu;

enum TSkinArtPart { sapFace, sapTop, sapEdge, sapInk };

struct TSkinArtElement {
  std::string Kind;
  int Width = 0, Height = 0;  // the frame size
};

class TSkinArt {
 public:
  // The table of the skin named ASkin ("UserSkin" for the default user skin).
  explicit TSkinArt(const std::string& ASkin);

  // A role of the palette ("window", "face", "hotText"...), 0xRRGGBB.
  uint32_t Role(const std::string& ARole) const;
  bool Dark() const { return FStyle != "light"; }
  // AElement is "<group>/<name>"; AState the state ordinal.
  uint32_t Part(const std::string& AElement, int AState, TSkinArtPart APart) const;
  uint32_t Face(const std::string& AElement, int AState = 0) const { return Part(AElement, AState, sapFace); }
  uint32_t Edge(const std::string& AElement, int AState = 0) const { return Part(AElement, AState, sapEdge); }
  uint32_t Ink(const std::string& AElement, int AState = 0) const { return Part(AElement, AState, sapInk); }
  const TSkinArtElement& Element(const std::string& AElement) const;
  // A feature of the skin's look beyond its hue ("radius", "gloss",
  // "texture", "corner"), as the table writes it; empty if none.
  std::string Look(const std::string& AFeature) const;
  // As a GDI colour (0xBBGGRR).
  static uint32_t Gdi(uint32_t ARgb) { return (ARgb & 0xFF) << 16 | (ARgb & 0xFF00) | (ARgb >> 16 & 0xFF); }
  // The skin names of the table, in its order.
  static const std::vector<std::string>& Skins();

 private:
  std::string FSkin, FStyle;
  std::map<std::string, uint32_t> FPalette;
};

}  // namespace qvTest
