#pragma once
// The built-in skin "Office2007Green": its painter, registered under the skin's name
// at start-up. The name is a constant so that listing painters reads no skin.

#include "ui/skins/zqSkinsLookAndFeelPainter.h"

class TzqSkinOffice2007GreenPainter : public TzqSkinLookAndFeelPainter {
  QV_CLASS(TzqSkinOffice2007GreenPainter, TzqSkinLookAndFeelPainter)
 public:
  using TzqSkinLookAndFeelPainter::TzqSkinLookAndFeelPainter;
  String LookAndFeelName() override { return u"Office2007Green"; }
};

namespace zqSkinOffice2007Green {
void RegisterUnit();
}  // namespace zqSkinOffice2007Green
