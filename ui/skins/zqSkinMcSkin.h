#pragma once
// The built-in skin "McSkin": its painter, registered under the skin's name
// at start-up. The name is a constant so that listing painters reads no skin.

#include "ui/skins/zqSkinsLookAndFeelPainter.h"

class TzqSkinMcSkinPainter : public TzqSkinLookAndFeelPainter {
  QV_CLASS(TzqSkinMcSkinPainter, TzqSkinLookAndFeelPainter)
 public:
  using TzqSkinLookAndFeelPainter::TzqSkinLookAndFeelPainter;
  String LookAndFeelName() override { return u"McSkin"; }
};

namespace zqSkinMcSkin {
void RegisterUnit();
}  // namespace zqSkinMcSkin
