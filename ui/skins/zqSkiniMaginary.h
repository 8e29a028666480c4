#pragma once
// The built-in skin "iMaginary": its painter, registered under the skin's name
// at start-up. The name is a constant so that listing painters reads no skin.

#include "ui/skins/zqSkinsLookAndFeelPainter.h"

class TzqSkiniMaginaryPainter : public TzqSkinLookAndFeelPainter {
  QV_CLASS(TzqSkiniMaginaryPainter, TzqSkinLookAndFeelPainter)
 public:
  using TzqSkinLookAndFeelPainter::TzqSkinLookAndFeelPainter;
  String LookAndFeelName() override { return u"iMaginary"; }
};

namespace zqSkiniMaginary {
void RegisterUnit();
}  // namespace zqSkiniMaginary
