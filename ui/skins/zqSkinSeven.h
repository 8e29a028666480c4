#pragma once
// The built-in skin "Seven": its painter, registered under the skin's name
// at start-up. The name is a constant so that listing painters reads no skin.

#include "ui/skins/zqSkinsLookAndFeelPainter.h"

class TzqSkinSevenPainter : public TzqSkinLookAndFeelPainter {
  QV_CLASS(TzqSkinSevenPainter, TzqSkinLookAndFeelPainter)
 public:
  using TzqSkinLookAndFeelPainter::TzqSkinLookAndFeelPainter;
  String LookAndFeelName() override { return u"Seven"; }
};

namespace zqSkinSeven {
void RegisterUnit();
}  // namespace zqSkinSeven
