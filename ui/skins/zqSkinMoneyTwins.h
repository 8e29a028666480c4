#pragma once
// The built-in skin "MoneyTwins": its painter, registered under the skin's name
// at start-up. The name is a constant so that listing painters reads no skin.

#include "ui/skins/zqSkinsLookAndFeelPainter.h"

class TzqSkinMoneyTwinsPainter : public TzqSkinLookAndFeelPainter {
  QV_CLASS(TzqSkinMoneyTwinsPainter, TzqSkinLookAndFeelPainter)
 public:
  using TzqSkinLookAndFeelPainter::TzqSkinLookAndFeelPainter;
  String LookAndFeelName() override { return u"MoneyTwins"; }
};

namespace zqSkinMoneyTwins {
void RegisterUnit();
}  // namespace zqSkinMoneyTwins
