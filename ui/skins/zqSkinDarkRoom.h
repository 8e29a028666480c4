#pragma once
// The built-in skin "Darkroom": its painter, registered under the skin's name
// at start-up. The name is a constant so that listing painters reads no skin.

#include "ui/skins/zqSkinsLookAndFeelPainter.h"

class TzqSkinDarkroomPainter : public TzqSkinLookAndFeelPainter {
  QV_CLASS(TzqSkinDarkroomPainter, TzqSkinLookAndFeelPainter)
 public:
  using TzqSkinLookAndFeelPainter::TzqSkinLookAndFeelPainter;
  String LookAndFeelName() override { return u"Darkroom"; }
};

namespace zqSkinDarkRoom {
void RegisterUnit();
}  // namespace zqSkinDarkRoom
