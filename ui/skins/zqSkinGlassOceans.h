#pragma once
// The built-in skin "GlassOceans": its painter, registered under the skin's name
// at start-up. The name is a constant so that listing painters reads no skin.

#include "ui/skins/zqSkinsLookAndFeelPainter.h"

class TzqSkinGlassOceansPainter : public TzqSkinLookAndFeelPainter {
  QV_CLASS(TzqSkinGlassOceansPainter, TzqSkinLookAndFeelPainter)
 public:
  using TzqSkinLookAndFeelPainter::TzqSkinLookAndFeelPainter;
  String LookAndFeelName() override { return u"GlassOceans"; }
};

namespace zqSkinGlassOceans {
void RegisterUnit();
}  // namespace zqSkinGlassOceans
