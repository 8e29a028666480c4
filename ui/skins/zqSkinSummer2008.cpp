/*
 * Supplies the Summer2008 painter's factory and start/stop pair, which RegisterUnit hands over as
 * callbacks under the unit name.
 */
#include "ui/skins/zqSkinSummer2008.h"

QV_CLASS_IMPL(TzqSkinSummer2008Painter, TzqSkinLookAndFeelPainter)

namespace zqSkinSummer2008 {

namespace {

TzqSkinLookAndFeelPainter* CreatePainter(const String& ASkinResName, HMODULE ASkinResInstance) {
  return new TzqSkinSummer2008Painter(ASkinResName, ASkinResInstance);
}

// Start and stop must pass the same skin name, which LookAndFeelName also returns.
void InitializeUnit() { zqSkinsLookAndFeelPainter::StartSkinUnit(u"Summer2008", &CreatePainter); }
void FinalizeUnit() { zqSkinsLookAndFeelPainter::StopSkinUnit(u"Summer2008"); }

}  // namespace

void RegisterUnit() {
  zqSkinsLookAndFeelPainter::RegisterSkinUnit(u"zqSkinSummer2008", &InitializeUnit, &FinalizeUnit);
}

}  // namespace zqSkinSummer2008
