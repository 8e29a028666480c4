#pragma once
// The built-in skin "Summer2008": its painter, registered under the skin's name
// at start-up. The name is a constant so that listing painters reads no skin.

#include "ui/skins/zqSkinsLookAndFeelPainter.h"

class TzqSkinSummer2008Painter : public TzqSkinLookAndFeelPainter {
  QV_CLASS(TzqSkinSummer2008Painter, TzqSkinLookAndFeelPainter)
 public:
  using TzqSkinLookAndFeelPainter::TzqSkinLookAndFeelPainter;
  String LookAndFeelName() override { return u"Summer2008"; }
};

namespace zqSkinSummer2008 {
void RegisterUnit();
}  // namespace zqSkinSummer2008
