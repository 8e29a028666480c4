#pragma once
// The built-in skin "Office2007Silver": its painter, registered under the skin's name
// at start-up. The name is a constant so that listing painters reads no skin.

#include "ui/skins/zqSkinsLookAndFeelPainter.h"

class TzqSkinOffice2007SilverPainter : public TzqSkinLookAndFeelPainter {
  QV_CLASS(TzqSkinOffice2007SilverPainter, TzqSkinLookAndFeelPainter)
 public:
  using TzqSkinLookAndFeelPainter::TzqSkinLookAndFeelPainter;
  String LookAndFeelName() override { return u"Office2007Silver"; }
};

namespace zqSkinOffice2007Silver {
void RegisterUnit();
}  // namespace zqSkinOffice2007Silver
