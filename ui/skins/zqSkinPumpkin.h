#pragma once
// The built-in skin "Pumpkin": its painter, registered under the skin's name
// at start-up. The name is a constant so that listing painters reads no skin.

#include "ui/skins/zqSkinsLookAndFeelPainter.h"

class TzqSkinPumpkinPainter : public TzqSkinLookAndFeelPainter {
  QV_CLASS(TzqSkinPumpkinPainter, TzqSkinLookAndFeelPainter)
 public:
  using TzqSkinLookAndFeelPainter::TzqSkinLookAndFeelPainter;
  String LookAndFeelName() override { return u"Pumpkin"; }
};

namespace zqSkinPumpkin {
void RegisterUnit();
}  // namespace zqSkinPumpkin
