#pragma once
// The built-in skin "Foggy": its painter, registered under the skin's name
// at start-up. The name is a constant so that listing painters reads no skin.

#include "ui/skins/zqSkinsLookAndFeelPainter.h"

class TzqSkinFoggyPainter : public TzqSkinLookAndFeelPainter {
  QV_CLASS(TzqSkinFoggyPainter, TzqSkinLookAndFeelPainter)
 public:
  using TzqSkinLookAndFeelPainter::TzqSkinLookAndFeelPainter;
  String LookAndFeelName() override { return u"Foggy"; }
};

namespace zqSkinFoggy {
void RegisterUnit();
}  // namespace zqSkinFoggy
