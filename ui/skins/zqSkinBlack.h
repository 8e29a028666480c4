#pragma once
// The built-in skin "Black": its painter, registered under the skin's name
// at start-up. The name is a constant so that listing painters reads no skin.

#include "ui/skins/zqSkinsLookAndFeelPainter.h"

class TzqSkinBlackPainter : public TzqSkinLookAndFeelPainter {
  QV_CLASS(TzqSkinBlackPainter, TzqSkinLookAndFeelPainter)
 public:
  using TzqSkinLookAndFeelPainter::TzqSkinLookAndFeelPainter;
  String LookAndFeelName() override { return u"Black"; }
};

namespace zqSkinBlack {
void RegisterUnit();
}  // namespace zqSkinBlack
