#pragma once
// The built-in skin "Springtime": its painter, registered under the skin's name
// at start-up. The name is a constant so that listing painters reads no skin.

#include "ui/skins/zqSkinsLookAndFeelPainter.h"

class TzqSkinSpringtimePainter : public TzqSkinLookAndFeelPainter {
  QV_CLASS(TzqSkinSpringtimePainter, TzqSkinLookAndFeelPainter)
 public:
  using TzqSkinLookAndFeelPainter::TzqSkinLookAndFeelPainter;
  String LookAndFeelName() override { return u"Springtime"; }
};

namespace zqSkinSpringTime {
void RegisterUnit();
}  // namespace zqSkinSpringTime
