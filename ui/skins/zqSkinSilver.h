#pragma once
// The built-in skin "Silver": its painter, registered under the skin's name
// at start-up. The name is a constant so that listing painters reads no skin.

#include "ui/skins/zqSkinsLookAndFeelPainter.h"

class TzqSkinSilverPainter : public TzqSkinLookAndFeelPainter {
  QV_CLASS(TzqSkinSilverPainter, TzqSkinLookAndFeelPainter)
 public:
  using TzqSkinLookAndFeelPainter::TzqSkinLookAndFeelPainter;
  String LookAndFeelName() override { return u"Silver"; }
};

namespace zqSkinSilver {
void RegisterUnit();
}  // namespace zqSkinSilver
