#pragma once
// The built-in skin "Stardust": its painter, registered under the skin's name
// at start-up. The name is a constant so that listing painters reads no skin.

#include "ui/skins/zqSkinsLookAndFeelPainter.h"

class TzqSkinStardustPainter : public TzqSkinLookAndFeelPainter {
  QV_CLASS(TzqSkinStardustPainter, TzqSkinLookAndFeelPainter)
 public:
  using TzqSkinLookAndFeelPainter::TzqSkinLookAndFeelPainter;
  String LookAndFeelName() override { return u"Stardust"; }
};

namespace zqSkinStardust {
void RegisterUnit();
}  // namespace zqSkinStardust
