/*
 * Registers a skin unit whose start hands over a resource name and a function that makes the user
 * skin's painter. When the skin's elements are refreshed, the news travels on through the root
 * look-and-feel.
 */
#include "ui/skins/zqSkinsDefaultPainters.h"

#include "ui/skins/cxLookAndFeels.h"

QV_CLASS_IMPL(TzqSkinUserLookAndFeelPainterInfo, TzqSkinLookAndFeelPainterInfo)
QV_CLASS_IMPL(TzqSkinsUserSkinPainter, TzqSkinLookAndFeelPainter)

void TzqSkinUserLookAndFeelPainterInfo::RefreshSkinElements() {
  // The inherited refresh comes first, so that listeners of the root repaint with the new
  // elements; without a root nobody is told.
  TzqSkinLookAndFeelPainterInfo::RefreshSkinElements();
  if (TcxLookAndFeel* root = cxLookAndFeels::RootLookAndFeel()) root->Refresh();
}

TClass TzqSkinsUserSkinPainter::GetPainterInfoClass() { return TzqSkinUserLookAndFeelPainterInfo::StaticClass(); }

namespace zqSkinsDefaultPainters {

namespace {

TzqSkinLookAndFeelPainter* CreatePainter(const String& ASkinResName, HMODULE ASkinResInstance) {
  return new TzqSkinsUserSkinPainter(ASkinResName, ASkinResInstance);
}

void InitializeUnit() { zqSkinsLookAndFeelPainter::StartSkinUnit(UserSkinResourceName, &CreatePainter); }
void FinalizeUnit() { zqSkinsLookAndFeelPainter::StopSkinUnit(u"UserSkin"); }

}  // namespace

void RegisterUnit() {
  cxLookAndFeels::RegisterUnit();
  zqSkinsLookAndFeelPainter::RegisterSkinUnit(u"zqSkinsDefaultPainters", &InitializeUnit, &FinalizeUnit);
}

}  // namespace zqSkinsDefaultPainters
