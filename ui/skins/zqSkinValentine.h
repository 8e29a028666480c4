#pragma once
// The built-in skin "Valentine": its painter, registered under the skin's name
// at start-up. The name is a constant so that listing painters reads no skin.

#include "ui/skins/zqSkinsLookAndFeelPainter.h"

class TzqSkinValentinePainter : public TzqSkinLookAndFeelPainter {
  QV_CLASS(TzqSkinValentinePainter, TzqSkinLookAndFeelPainter)
 public:
  using TzqSkinLookAndFeelPainter::TzqSkinLookAndFeelPainter;
  String LookAndFeelName() override { return u"Valentine"; }
};

namespace zqSkinValentine {
void RegisterUnit();
}  // namespace zqSkinValentine
