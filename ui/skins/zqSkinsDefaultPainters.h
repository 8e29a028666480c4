#pragma once
// The user skin: a painter named "UserSkin" whose skin starts as the default
// skin stored in the program; any change of its data repaints every control.

#include "ui/skins/zqSkinsLookAndFeelPainter.h"

class TzqSkinUserLookAndFeelPainterInfo : public TzqSkinLookAndFeelPainterInfo {
  QV_CLASS(TzqSkinUserLookAndFeelPainterInfo, TzqSkinLookAndFeelPainterInfo)
 public:
  using TzqSkinLookAndFeelPainterInfo::TzqSkinLookAndFeelPainterInfo;
  // Then the root look-and-feel is refreshed, so that its listeners repaint.
  void RefreshSkinElements() override;
};

class TzqSkinsUserSkinPainter : public TzqSkinLookAndFeelPainter {
  QV_CLASS(TzqSkinsUserSkinPainter, TzqSkinLookAndFeelPainter)
 public:
  using TzqSkinLookAndFeelPainter::TzqSkinLookAndFeelPainter;
  TClass GetPainterInfoClass() override;
  bool IsInternalPainter() override { return true; }
  String LookAndFeelName() override { return u"UserSkin"; }
};

namespace zqSkinsDefaultPainters {
constexpr const char16_t* UserSkinResourceName = u"DefaultUserSkinData";
void RegisterUnit();
}  // namespace zqSkinsDefaultPainters
