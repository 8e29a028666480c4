#pragma once
// The built-in skin "Office2007Blue": its painter, registered under the skin's name
// at start-up. The name is a constant so that listing painters reads no skin.

#include "ui/skins/zqSkinsLookAndFeelPainter.h"

class TzqSkinOffice2007BluePainter : public TzqSkinLookAndFeelPainter {
  QV_CLASS(TzqSkinOffice2007BluePainter, TzqSkinLookAndFeelPainter)
 public:
  using TzqSkinLookAndFeelPainter::TzqSkinLookAndFeelPainter;
  String LookAndFeelName() override { return u"Office2007Blue"; }
};

namespace zqSkinOffice2007Blue {
void RegisterUnit();
}  // namespace zqSkinOffice2007Blue
