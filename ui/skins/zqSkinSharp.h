#pragma once
// The built-in skin "Sharp": its painter, registered under the skin's name
// at start-up. The name is a constant so that listing painters reads no skin.

#include "ui/skins/zqSkinsLookAndFeelPainter.h"

class TzqSkinSharpPainter : public TzqSkinLookAndFeelPainter {
  QV_CLASS(TzqSkinSharpPainter, TzqSkinLookAndFeelPainter)
 public:
  using TzqSkinLookAndFeelPainter::TzqSkinLookAndFeelPainter;
  String LookAndFeelName() override { return u"Sharp"; }
};

namespace zqSkinSharp {
void RegisterUnit();
}  // namespace zqSkinSharp
