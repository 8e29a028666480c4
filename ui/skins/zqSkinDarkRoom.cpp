/*
 * Ties TzqSkinDarkroomPainter to the skin registry; the unit is registered as "zqSkinDarkRoom"
 * with a capital R, while start and stop both use the skin name "Darkroom", which must stay
 * identical in the two calls.
 */
#include "ui/skins/zqSkinDarkRoom.h"

QV_CLASS_IMPL(TzqSkinDarkroomPainter, TzqSkinLookAndFeelPainter)

namespace zqSkinDarkRoom {

namespace {

TzqSkinLookAndFeelPainter* CreatePainter(const String& ASkinResName, HMODULE ASkinResInstance) {
  return new TzqSkinDarkroomPainter(ASkinResName, ASkinResInstance);
}

void InitializeUnit() { zqSkinsLookAndFeelPainter::StartSkinUnit(u"Darkroom", &CreatePainter); }
void FinalizeUnit() { zqSkinsLookAndFeelPainter::StopSkinUnit(u"Darkroom"); }

}  // namespace

void RegisterUnit() { zqSkinsLookAndFeelPainter::RegisterSkinUnit(u"zqSkinDarkRoom", &InitializeUnit, &FinalizeUnit); }

}  // namespace zqSkinDarkRoom
