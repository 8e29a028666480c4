#pragma once
// The built-in skin "DarkSide": its painter, registered under the skin's name
// at start-up. The name is a constant so that listing painters reads no skin.

#include "ui/skins/zqSkinsLookAndFeelPainter.h"

class TzqSkinDarkSidePainter : public TzqSkinLookAndFeelPainter {
  QV_CLASS(TzqSkinDarkSidePainter, TzqSkinLookAndFeelPainter)
 public:
  using TzqSkinLookAndFeelPainter::TzqSkinLookAndFeelPainter;
  String LookAndFeelName() override { return u"DarkSide"; }
};

namespace zqSkinDarkSide {
void RegisterUnit();
}  // namespace zqSkinDarkSide
