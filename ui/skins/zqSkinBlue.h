#pragma once
// The built-in skin "Blue": its painter, registered under the skin's name
// at start-up. The name is a constant so that listing painters reads no skin.

#include "ui/skins/zqSkinsLookAndFeelPainter.h"

class TzqSkinBluePainter : public TzqSkinLookAndFeelPainter {
  QV_CLASS(TzqSkinBluePainter, TzqSkinLookAndFeelPainter)
 public:
  using TzqSkinLookAndFeelPainter::TzqSkinLookAndFeelPainter;
  String LookAndFeelName() override { return u"Blue"; }
};

namespace zqSkinBlue {
void RegisterUnit();
}  // namespace zqSkinBlue
