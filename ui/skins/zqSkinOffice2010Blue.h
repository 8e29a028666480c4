#pragma once
// The built-in skin "Office2010Blue": its painter, registered under the skin's name
// at start-up. The name is a constant so that listing painters reads no skin.

#include "ui/skins/zqSkinsLookAndFeelPainter.h"

class TzqSkinOffice2010BluePainter : public TzqSkinLookAndFeelPainter {
  QV_CLASS(TzqSkinOffice2010BluePainter, TzqSkinLookAndFeelPainter)
 public:
  using TzqSkinLookAndFeelPainter::TzqSkinLookAndFeelPainter;
  String LookAndFeelName() override { return u"Office2010Blue"; }
};

namespace zqSkinOffice2010Blue {
void RegisterUnit();
}  // namespace zqSkinOffice2010Blue
