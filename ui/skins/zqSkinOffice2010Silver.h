#pragma once
// The built-in skin "Office2010Silver": its painter, registered under the skin's name
// at start-up. The name is a constant so that listing painters reads no skin.

#include "ui/skins/zqSkinsLookAndFeelPainter.h"

class TzqSkinOffice2010SilverPainter : public TzqSkinLookAndFeelPainter {
  QV_CLASS(TzqSkinOffice2010SilverPainter, TzqSkinLookAndFeelPainter)
 public:
  using TzqSkinLookAndFeelPainter::TzqSkinLookAndFeelPainter;
  String LookAndFeelName() override { return u"Office2010Silver"; }
};

namespace zqSkinOffice2010Silver {
void RegisterUnit();
}  // namespace zqSkinOffice2010Silver
