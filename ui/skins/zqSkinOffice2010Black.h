#pragma once
// The built-in skin "Office2010Black": its painter, registered under the skin's name
// at start-up. The name is a constant so that listing painters reads no skin.

#include "ui/skins/zqSkinsLookAndFeelPainter.h"

class TzqSkinOffice2010BlackPainter : public TzqSkinLookAndFeelPainter {
  QV_CLASS(TzqSkinOffice2010BlackPainter, TzqSkinLookAndFeelPainter)
 public:
  using TzqSkinLookAndFeelPainter::TzqSkinLookAndFeelPainter;
  String LookAndFeelName() override { return u"Office2010Black"; }
};

namespace zqSkinOffice2010Black {
void RegisterUnit();
}  // namespace zqSkinOffice2010Black
