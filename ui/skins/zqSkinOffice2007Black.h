#pragma once
// The built-in skin "Office2007Black": its painter, registered under the skin's name
// at start-up. The name is a constant so that listing painters reads no skin.

#include "ui/skins/zqSkinsLookAndFeelPainter.h"

class TzqSkinOffice2007BlackPainter : public TzqSkinLookAndFeelPainter {
  QV_CLASS(TzqSkinOffice2007BlackPainter, TzqSkinLookAndFeelPainter)
 public:
  using TzqSkinLookAndFeelPainter::TzqSkinLookAndFeelPainter;
  String LookAndFeelName() override { return u"Office2007Black"; }
};

namespace zqSkinOffice2007Black {
void RegisterUnit();
}  // namespace zqSkinOffice2007Black
