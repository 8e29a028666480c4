#pragma once
// The built-in skin "LondonLiquidSky": its painter, registered under the skin's name
// at start-up. The name is a constant so that listing painters reads no skin.

#include "ui/skins/zqSkinsLookAndFeelPainter.h"

class TzqSkinLondonLiquidSkyPainter : public TzqSkinLookAndFeelPainter {
  QV_CLASS(TzqSkinLondonLiquidSkyPainter, TzqSkinLookAndFeelPainter)
 public:
  using TzqSkinLookAndFeelPainter::TzqSkinLookAndFeelPainter;
  String LookAndFeelName() override { return u"LondonLiquidSky"; }
};

namespace zqSkinLondonLiquidSky {
void RegisterUnit();
}  // namespace zqSkinLondonLiquidSky
