#pragma once
// The built-in skin "Coffee": its painter, registered under the skin's name
// at start-up. The name is a constant so that listing painters reads no skin.

#include "ui/skins/zqSkinsLookAndFeelPainter.h"

class TzqSkinCoffeePainter : public TzqSkinLookAndFeelPainter {
  QV_CLASS(TzqSkinCoffeePainter, TzqSkinLookAndFeelPainter)
 public:
  using TzqSkinLookAndFeelPainter::TzqSkinLookAndFeelPainter;
  String LookAndFeelName() override { return u"Coffee"; }
};

namespace zqSkinCoffee {
void RegisterUnit();
}  // namespace zqSkinCoffee
