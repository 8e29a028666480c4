#pragma once
// The built-in skin "Lilian": its painter, registered under the skin's name
// at start-up. The name is a constant so that listing painters reads no skin.

#include "ui/skins/zqSkinsLookAndFeelPainter.h"

class TzqSkinLilianPainter : public TzqSkinLookAndFeelPainter {
  QV_CLASS(TzqSkinLilianPainter, TzqSkinLookAndFeelPainter)
 public:
  using TzqSkinLookAndFeelPainter::TzqSkinLookAndFeelPainter;
  String LookAndFeelName() override { return u"Lilian"; }
};

namespace zqSkinLilian {
void RegisterUnit();
}  // namespace zqSkinLilian
