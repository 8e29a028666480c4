#pragma once
// The built-in skin "Xmas2008Blue": its painter, registered under the skin's name
// at start-up. The name is a constant so that listing painters reads no skin.

#include "ui/skins/zqSkinsLookAndFeelPainter.h"

class TzqSkinXmas2008BluePainter : public TzqSkinLookAndFeelPainter {
  QV_CLASS(TzqSkinXmas2008BluePainter, TzqSkinLookAndFeelPainter)
 public:
  using TzqSkinLookAndFeelPainter::TzqSkinLookAndFeelPainter;
  String LookAndFeelName() override { return u"Xmas2008Blue"; }
};

namespace zqSkinXmas2008Blue {
void RegisterUnit();
}  // namespace zqSkinXmas2008Blue
