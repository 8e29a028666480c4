#pragma once
// The built-in skin "Office2007Pink": its painter, registered under the skin's name
// at start-up. The name is a constant so that listing painters reads no skin.

#include "ui/skins/zqSkinsLookAndFeelPainter.h"

class TzqSkinOffice2007PinkPainter : public TzqSkinLookAndFeelPainter {
  QV_CLASS(TzqSkinOffice2007PinkPainter, TzqSkinLookAndFeelPainter)
 public:
  using TzqSkinLookAndFeelPainter::TzqSkinLookAndFeelPainter;
  String LookAndFeelName() override { return u"Office2007Pink"; }
};

namespace zqSkinOffice2007Pink {
void RegisterUnit();
}  // namespace zqSkinOffice2007Pink
