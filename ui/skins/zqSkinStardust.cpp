/*
 * Makes the Stardust painter known to the skin registry through a unit whose start callback
 * provides the factory and whose stop callback names the same skin.
 */
#include "ui/skins/zqSkinStardust.h"

QV_CLASS_IMPL(TzqSkinStardustPainter, TzqSkinLookAndFeelPainter)

namespace zqSkinStardust {

namespace {

// Matches the function type that StartSkinUnit takes, hence the base-class return type.
TzqSkinLookAndFeelPainter* CreatePainter(const String& ASkinResName, HMODULE ASkinResInstance) {
  return new TzqSkinStardustPainter(ASkinResName, ASkinResInstance);
}

void InitializeUnit() { zqSkinsLookAndFeelPainter::StartSkinUnit(u"Stardust", &CreatePainter); }
void FinalizeUnit() { zqSkinsLookAndFeelPainter::StopSkinUnit(u"Stardust"); }

}  // namespace

void RegisterUnit() { zqSkinsLookAndFeelPainter::RegisterSkinUnit(u"zqSkinStardust", &InitializeUnit, &FinalizeUnit); }

}  // namespace zqSkinStardust
