#pragma once
// The built-in skin "LiquidSky": its painter, registered under the skin's name
// at start-up. The name is a constant so that listing painters reads no skin.

#include "ui/skins/zqSkinsLookAndFeelPainter.h"

class TzqSkinLiquidSkyPainter : public TzqSkinLookAndFeelPainter {
  QV_CLASS(TzqSkinLiquidSkyPainter, TzqSkinLookAndFeelPainter)
 public:
  using TzqSkinLookAndFeelPainter::TzqSkinLookAndFeelPainter;
  String LookAndFeelName() override { return u"LiquidSky"; }
};

namespace zqSkinLiquidSky {
void RegisterUnit();
}  // namespace zqSkinLiquidSky
