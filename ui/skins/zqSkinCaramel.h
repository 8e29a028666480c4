#pragma once
// The built-in skin "Caramel": its painter, registered under the skin's name
// at start-up. The name is a constant so that listing painters reads no skin.

#include "ui/skins/zqSkinsLookAndFeelPainter.h"

class TzqSkinCaramelPainter : public TzqSkinLookAndFeelPainter {
  QV_CLASS(TzqSkinCaramelPainter, TzqSkinLookAndFeelPainter)
 public:
  using TzqSkinLookAndFeelPainter::TzqSkinLookAndFeelPainter;
  String LookAndFeelName() override { return u"Caramel"; }
};

namespace zqSkinCaramel {
void RegisterUnit();
}  // namespace zqSkinCaramel
